#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/permissiblevoltage.h"

class Electrode;
struct EditorViewState;
class GroundSolution;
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
    /// The solution of the model as it is now, or null: a map, profile or current of another
    /// solution is out of date. User-interface thread.
    virtual std::shared_ptr<const GroundSolution> Solution() const { return nullptr; }
    /// The layer given to new elements.
    virtual int GetCurrentLayer() const = 0;
    /// The layer record of 0 to 255; null for any other number.
    virtual const GroundLayer* GetGroundLayer(int layer) const = 0;
    /// The snap point for a cursor by the view's vertex and line snaps; 1 when `result` holds one.
    virtual int FindNearestElementPoint(const EditorViewState& state, const Point3D& cursor,
                                        Point3D& result) = 0;
    /// The nearest approach of any element to the segment a-b into `result`; 1 when the view's line
    /// snap applies.
    virtual int GetPousTisKathetou(const EditorViewState& state, const Point3D& a, const Point3D& b,
                                   Point3D& result) = 0;
    /// The layer's title ("Layer #%d" with layer + 1 when empty); a number outside 0 to 255 is layer 0.
    virtual std::string GetLayerTitle(int layer) const = 0;
    /// The layer picker: on OK `layer` and `title` take the chosen layer; false (both untouched) on
    /// Cancel or when the form cannot be loaded.
    virtual bool SelectLayer(int& layer, std::string& title) = 0;
    /// The element crossings of the line through a and b nearest before and after the fraction
    /// `position` along it: 1 only before, 2 only after, 3 both, 0 none.
    virtual int FindConductorConnection(double position, const Point3D& a, const Point3D& b, Point3D& before,
                                        Point3D& after) = 0;
    /// Moves end a (which 1), b (2) or both (other values) onto the nearest element junction at or
    /// beyond that end; 1 when an end moved.
    virtual int RegisterConductorEndPoints(int which, Point3D& a, Point3D& b) = 0;
    /// Number of elements in the element list.
    virtual int GetElementCount() const = 0;
    /// The element at a list position (0 to count - 1), or null.
    virtual Electrode* GetElementAt(int index) = 0;

    /// The model's soil layers, top layer first (the bottom one with thickness 0).
    virtual const std::vector<SoilLayer>& GetSoilLayers() const = 0;
    /// The case's path without extension (its files lie beside it); empty outside a case.
    virtual std::string GetCaseBasePath() const { return {}; }
    /// Redraws every view of the case (an element's modeless form changed the element).
    virtual void UpdateAllCaseViews() {}
    /// The tolerable touch (`quantity` 2) or step (3) voltage the model's safety settings give,
    /// volts; 0 for other quantities or without settings.
    virtual double GetSafetyVoltageLimit(int quantity) const {
        (void)quantity;
        return 0.0;
    }

    /// The permissible voltage of plot quantity `quantity` (1 earth, 2 touch, 3 step, 4 conductor
    /// voltage) for the headings of the plot frames; 0 volts without settings.
    virtual PermissibleVoltage GetPermissibleVoltage(int quantity) const {
        (void)quantity;
        return {};
    }
    /// Runs the Safety Criteria form of the model (the plot frames' forms offer it beside their
    /// limits); 1 when the settings changed.
    virtual int EditSafetyCriteria() { return 0; }

    /// Ground resistance in ohms of the element alone in the model's soil; 0 on failure.
    virtual int ComputeSingleElementResistance(Electrode& element, double& resistance) = 0;
    /// The equivalent radius (metres) that gives the element its own resistance in the model's
    /// equivalent mode; 0 after the solver's message on failure.
    virtual int ComputeEquivalentRadius(Electrode& element, double& radius) = 0;
};
