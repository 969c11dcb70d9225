#pragma once

#include <utility>
#include <vector>

#include "solver/solvermodel.h"

namespace elementtest {

/// A ground model without elements that only carries the analysis options and a soil, for the
/// elements that ask the model how to segment (the equivalent mode of the post arrays).
class OptionsModel final : public SolverModel {
public:
    int GetElementCount() const override { return 0; }
    SolverElement* ElementAt(int) const override { return nullptr; }
    void DeleteElementAt(int) override {}
    void RenumberElements() override {}
    int IsLayerActive(int) const override { return 1; }
    int HasGroundData() const override { return 1; }
    int HasSoilData() const override { return 1; }
    const std::vector<SoilLayer>& GetSoilLayers() const override { return layers; }
    void SetSoilLayers(std::vector<SoilLayer> soil) override { layers = std::move(soil); }
    MultilayerSoilControls& GetSoilControls() override { return controls; }
    GroundModelOptions& GetOptions() override { return options; }
    const GroundModelOptions& GetOptions() const override { return options; }

    std::vector<SoilLayer> layers;
    MultilayerSoilControls controls;
    GroundModelOptions options;
};

}  // namespace elementtest
