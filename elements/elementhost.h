#pragma once

#include <string>
#include <vector>

class Electrode;
class M139Slvr;
struct GroundLayer;
struct Point3D;
struct SoilLayer;

/// What elements need of the ground model that owns them (the case's M139Data implements it).
/// Every element keeps a pointer to its host; it may be null for elements made outside a case.
class ElementHost {
public:
    virtual ~ElementHost() = default;

    /// The case's solver, or null.
    virtual M139Slvr* GetSolver() = 0;
    /// The layer given to new elements.
    virtual int GetCurrentLayer() const = 0;
    /// The layer record of 0 to 255; null for any other number.
    virtual const GroundLayer* GetGroundLayer(int layer) const = 0;
    /// The snap point for a cursor by the editor's vertex and line snaps; 1 when `result` holds one.
    virtual int FindNearestElementPoint(const Point3D& cursor, Point3D& result) = 0;
    /// The nearest approach of any element to the segment a-b into `result`; 1 when line snap applies.
    virtual int GetPousTisKathetou(const Point3D& a, const Point3D& b, Point3D& result) = 0;
    /// Number of elements in the element list.
    virtual int GetElementCount() const = 0;
    /// The element at a list position (0 to count - 1), or null.
    virtual Electrode* GetElementAt(int index) = 0;

    /// The title of a ground layer (layer 0's for a number outside 0 to 255); "Layer #n" with the
    /// layer + 1 when the stored title is empty.
    virtual std::string GetLayerTitle(int layer) const = 0;
    /// The layer picker form: on OK `layer` takes the chosen layer and `title` its title, true;
    /// Cancel or a form that cannot be loaded gives false and changes neither.
    virtual bool SelectLayer(int& layer, std::string& title) = 0;
    /// The element crossings of the line a-b nearest to `position` (a fraction along a to b):
    /// 1 only one before it (in `before`), 2 only one at or after it (in `after`), 3 both, 0 none.
    virtual int FindConductorConnection(double position, const Point3D& a, const Point3D& b, Point3D& before,
                                        Point3D& after) = 0;
    /// Moves end a (`which` 1), end b (2) or both (3) outward onto the nearest element crossing at
    /// or beyond that end; 1 when an end moved.
    virtual int RegisterConductorEndPoints(int which, Point3D& a, Point3D& b) = 0;
    /// The model's soil layers, top layer first (the bottom one with thickness 0).
    virtual const std::vector<SoilLayer>& GetSoilLayers() const = 0;
    /// Ground resistance in ohms of the element alone in the model's soil; 0 on failure.
    virtual int ComputeSingleElementResistance(Electrode& element, double& resistance) = 0;
    /// The equivalent radius (metres) that gives the element its own resistance in the model's
    /// equivalent mode; 0 after the solver's message on failure.
    virtual int ComputeEquivalentRadius(Electrode& element, double& radius) = 0;
};
