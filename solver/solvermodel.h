#pragma once

#include <vector>

#include "solver/groundmodeloptions.h"
#include "solver/multilayersoilcontrols.h"
#include "solver/soillayer.h"

class SolverElement;

/// What the solver needs of the ground model of a case; the ground model implements it, and so does
/// the snapshot a measurement or playback worker computes on. The solver reads it only from the
/// thread that owns the solver.
class SolverModel {
public:
    virtual ~SolverModel() = default;

    /// The element list in list order; ElementAt answers null out of range.
    virtual int GetElementCount() const = 0;
    virtual SolverElement* ElementAt(int index) const = 0;
    /// Deletes the element at `index` and removes it from the element and selection lists.
    virtual void DeleteElementAt(int index) = 0;
    /// Sets every element's list index to its position in the element list.
    virtual void RenumberElements() = 0;
    /// Active flag of ground layer 0..255; 0 out of range.
    virtual int IsLayerActive(int layer) const = 0;

    /// Ground-data flag (element records read, or the solution reset) and soil-data flag.
    virtual int HasGroundData() const = 0;
    virtual int HasSoilData() const = 0;

    /// The soil model, top layer first; the bottom layer has thickness 0.
    virtual const std::vector<SoilLayer>& GetSoilLayers() const = 0;
    /// Replaces the soil layers: the case set-up, and the measurement analysis, which keeps its
    /// working soil in the model its run's solver reads.
    virtual void SetSoilLayers(std::vector<SoilLayer> layers) = 0;
    /// The multilayer soil controls; the complex-image set-up writes its best range factor back.
    virtual MultilayerSoilControls& GetSoilControls() = 0;
    /// The analysis options; the equivalent-radius search switches the equivalent mode.
    virtual GroundModelOptions& GetOptions() = 0;
    virtual const GroundModelOptions& GetOptions() const = 0;
};

/// The node interface elements of `model` in list order; none without a model.
std::vector<const SolverElement*> NodeInterfaces(const SolverModel* model);
