// Synthetic soil data: the measurements' values replaced by the forward model of a known soil (the
// test layer set), for trying the interpretation on data of a soil whose answer is known.

#include <algorithm>

#include "common/random15.h"
#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"
#include "solver/m139slvr.h"

void CSoil::SyntheticModelValues(const std::function<int(CSoil&)>& prepare,
                                 const std::function<int(int, double*)>& model,
                                 double (*factor)(const CSoilMeasurement&), bool addNoise) {
    const int savedLayers = nSoilLayers;
    double savedState[kMaxSoilState];
    std::copy(std::begin(dSoilState), std::end(dSoilState), savedState);

    // The generating soil goes to the private solver's model only; the layer count and state follow
    // it so that the probes are cut at its interfaces.
    std::vector<SoilLayer> generating = vTestLayers;
    const int layers = std::clamp(nSyntheticLayers, 1, (kMaxSoilState + 1) / 2);
    generating.resize(static_cast<std::size_t>(layers));
    generating.back().dThickness = 0.0;
    nSoilLayers = layers;
    LayersToState(generating);
    nSoilMeas = static_cast<int>(vSoilMeas.size());
    nSoilState = 2 * layers - 1;
    AllocateGroupArrays();
    dMaxProbeLength = -1.0;
    for (const CSoilMeasurement& m : vSoilMeas)
        dMaxProbeLength = std::max(dMaxProbeLength, m.dLength);
    pTrialModel->vLayers = generating;

    if (prepare(*this) && pM139Slvr->SetupSoilModel(dMaxProbeLength, 1, 1)) {
        const double p = dSyntheticNoise;
        for (int i = 0; i < nSoilMeas; ++i) {
            CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
            double r = 0.0;
            if (!model(i, &r))
                break;
            if (addNoise && p > 0.0)
                r *= 1.0 - p / 100.0 + (2.0 * p / 100.0) * UniformRandom();
            m.dSoilModelOhms = r;
            m.dRawOhms = r;
            m.dRawRho = factor(m) * r;
        }
    }

    nSoilLayers = savedLayers;
    std::copy(std::begin(savedState), std::end(savedState), dSoilState);
    nSoilState = 2 * nSoilLayers - 1;
}
