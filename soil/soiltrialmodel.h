#pragma once

#include <utility>
#include <vector>

#include "solver/groundmodeloptions.h"
#include "solver/multilayersoilcontrols.h"
#include "solver/soillayer.h"
#include "solver/solvermodel.h"

/// The ground model as the soil interpretation's private solver sees it: no elements, the trial
/// soil being evaluated, the case's analysis options as copied at the start of a run, and complex
/// image controls of their own. Trial soils therefore never reach the case's ground model, and
/// evaluating them never resets the controls the user set there.
class SoilTrialModel final : public SolverModel {
public:
    std::vector<SoilLayer> vLayers;
    GroundModelOptions options;
    MultilayerSoilControls controls;

    int GetElementCount() const override { return 0; }
    SolverElement* ElementAt(int) const override { return nullptr; }
    void DeleteElementAt(int) override {}
    void RenumberElements() override {}
    int IsLayerActive(int layer) const override { return layer >= 0 && layer < 256 ? 1 : 0; }
    int HasGroundData() const override { return 0; }
    int HasSoilData() const override { return vLayers.empty() ? 0 : 1; }
    const std::vector<SoilLayer>& GetSoilLayers() const override { return vLayers; }
    void SetSoilLayers(std::vector<SoilLayer> layers) override { vLayers = std::move(layers); }
    MultilayerSoilControls& GetSoilControls() override { return controls; }
    GroundModelOptions& GetOptions() override { return options; }
    const GroundModelOptions& GetOptions() const override { return options; }
};
