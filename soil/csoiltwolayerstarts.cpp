// Three-layer fits that also start from the two-layer fit of the same measurements. A three-layer
// soil whose middle layer has the resistivity of the layer above or below it is that two-layer soil,
// so the two-layer fit gives starting states whose objective the three-layer fit can only improve;
// from them the convergence steps find a middle layer the data ask for, where the method's own
// three-layer start may lead the optimiser elsewhere.

#include <algorithm>
#include <array>
#include <vector>

#include "soil/csoil.h"

namespace {

using State = std::array<double, kMaxSoilState>;

/// The box of a fit: lower limits, their floors and upper limits.
struct StateBox {
    State lower{}, floor{}, upper{};
};

}  // namespace

int CSoil::TwoLayerStartingStates(std::vector<std::array<double, kMaxSoilState>>& starts) {
    starts.clear();
    // The two-layer fit goes quietly: whatever keeps it from completing only leaves the three-layer
    // fit with its own start.
    const bool quiet = bQuiet;
    bQuiet = true;
    nSoilLayers = 2;
    const int fitted =
        SetupMethod() && nSoilValidMeas > 2 && StateLimitFault().empty() && RunOptimiser() && ConvergeFit();
    const double rho1 = dSoilState[0], rho2 = dSoilState[1], h = dSoilState[2];
    nSoilLayers = 3;
    // The three-layer set-up passed before, so it passes again.
    const int ready = SetupMethod();
    bQuiet = quiet;
    if (iSoilStop.load() != 0 || !ready)
        return 0;
    if (!fitted)
        return 1;
    // The middle layer as the lower soil and as thick as the top layer, or as the upper soil with
    // the top layer split in two.
    starts.push_back({rho1, rho2, rho2, h, h});
    starts.push_back({rho1, rho1, rho2, 0.5 * h, 0.5 * h});
    return 1;
}

int CSoil::ConvergeFromStates(const std::vector<std::array<double, kMaxSoilState>>& starts) {
    if (starts.empty())
        return 1;
    StateBox box;
    std::copy(std::begin(dSoilStateMin), std::end(dSoilStateMin), box.lower.begin());
    std::copy(std::begin(dSoilStateFloor), std::end(dSoilStateFloor), box.floor.begin());
    std::copy(std::begin(dSoilStateMax), std::end(dSoilStateMax), box.upper.begin());
    // The fit from the method's own start, which the others have to beat.
    State best{};
    std::copy(std::begin(dSoilState), std::end(dSoilState), best.begin());
    double bestObjective = dSoilObjective;
    int bestConverged = iFitConverged;
    StateBox bestBox = box;
    for (const State& start : starts) {
        // The limits hold the start, so that it is the soil it stands for.
        StateBox startBox = box;
        for (int k = 0; k < nSoilState; ++k) {
            const auto i = static_cast<std::size_t>(k);
            startBox.lower[i] = std::min(box.lower[i], start[i]);
            startBox.floor[i] = std::min(box.floor[i], start[i]);
            startBox.upper[i] = std::max(box.upper[i], start[i]);
        }
        std::copy(startBox.lower.begin(), startBox.lower.end(), dSoilStateMin);
        std::copy(startBox.floor.begin(), startBox.floor.end(), dSoilStateFloor);
        std::copy(startBox.upper.begin(), startBox.upper.end(), dSoilStateMax);
        std::copy(start.begin(), start.end(), dSoilState);
        if (!ConvergeFit())
            return 0;
        if (dSoilObjective < bestObjective) {
            std::copy(std::begin(dSoilState), std::end(dSoilState), best.begin());
            bestObjective = dSoilObjective;
            bestConverged = iFitConverged;
            bestBox = startBox;
        }
    }
    // The best fit's state, limits and model values.
    std::copy(bestBox.lower.begin(), bestBox.lower.end(), dSoilStateMin);
    std::copy(bestBox.floor.begin(), bestBox.floor.end(), dSoilStateFloor);
    std::copy(bestBox.upper.begin(), bestBox.upper.end(), dSoilStateMax);
    std::copy(best.begin(), best.end(), dSoilState);
    if (!ComputeSoilModel())
        return 0;
    dSoilObjective = ObjectiveFunction();
    KeepFittedModel();
    iFitConverged = bestConverged;
    return 1;
}
