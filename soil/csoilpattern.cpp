// Pattern search: every neighbour of the state (each component stepped down, kept or stepped up)
// is tried; the best improvement is taken, and the steps are halved when none improves.

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "soil/csoil.h"
#include "soil/soilstatustext.h"

namespace {

/// The sweep polls the stop request and shows its progress before every this many directions.
constexpr int kDirectionsPerPoll = 16;
/// A trial that moves no component by more than this is no move.
constexpr double kMoveTolerance = 1e-6;

}  // namespace

// The objective is read from the model just computed, so it follows ComputeSoilModel; when that
// fails, 0 is returned and *objective keeps its old value.
int CSoil::EvaluateObjective(double* objective) {
    if (!ComputeSoilModel())
        return 0;
    *objective = ObjectiveFunction();
    return 1;
}

// Sets up what every evaluation of a run relies on: the longest measured length (-1.0 when there
// are no measurements) and the objective of the starting state, which later trials have to beat. A
// starting state that cannot be evaluated ends the run.
int CSoil::CommonStart() {
    dMaxProbeLength = -1.0;
    for (const CSoilMeasurement& m : vSoilMeas)
        dMaxProbeLength = std::max(dMaxProbeLength, m.dLength);
    iModelComputed = 1;
    if (!EvaluateObjective(&dSoilObjective))
        return 0;
    nSoilIteration = 0;
    return 1;
}

// The state holds the layer resistivities first and the heights of all layers but the last after
// them. Each height may not fall below a fifth of the summed heights above it, nor below its own
// floor. With three layers and heights 5 and 3, component 3 gets its floor and component 4 gets
// max(0.2 * 5, floor), at least 1. The limits follow dSoilState, so the accepted state must be in
// place before the call.
void CSoil::RaiseHeightLowerLimits() {
    double above = 0.0;
    for (int k = 0; k < nSoilLayers - 1; ++k) {
        const int i = nSoilLayers + k;
        dSoilStateMin[i] = std::max(0.2 * above, dSoilStateFloor[i]);
        above += dSoilState[i];
    }
}

// True for a real but small gain only: with tolerance 0.01 and 2.0 before, a drop of 0.015 counts
// and one of 0.03 does not. An unchanged objective gives false, so a sweep that merely halved the
// steps does not end the search here.
bool CSoil::GainsLessThanTolerance(double before) const {
    return dSoilObjective < before && before - dSoilObjective < dSoilTolerance * before;
}

// Returns 1 when converged, told to finish or out of iterations, and 0 after a stop request or a
// failed evaluation.
int CSoil::PatternSearch() {
    const int n = nSoilState;
    vSoilDirections.clear();
    // Three choices for each component give 3^n directions: 27 for n = 3, 243 for n = 5.
    int count = 1;
    for (int i = 0; i < n; ++i)
        count *= 3;
    // The index is read as a base-3 number. For n = 3, d = 5 has the digits 2, 1, 0 and gives the
    // steps +1, 0, -1. The middle index, 13, gives no step at all and is turned down by
    // ApplyDirection.
    for (int d = 0; d < count; ++d) {
        SoilDirection direction;
        for (int& step : direction.iStep)
            step = -1;
        // Odometer order, component 0 changing fastest, every component starting at -1.
        for (int i = 0, rest = d; i < n; ++i, rest /= 3)
            direction.iStep[i] = rest % 3 - 1;
        vSoilDirections.push_back(direction);
    }
    // Half the distance to the nearer limit, so that the first step stays inside whichever way it
    // goes: 30 between 10 and 100 gives 10. A component starting on a limit gets a step of zero,
    // which halving cannot enlarge.
    for (int i = 0; i < n; ++i)
        dSoilDState[i] = 0.5 * std::min(std::fabs(dSoilStateMax[i] - dSoilState[i]),
                                        std::fabs(dSoilState[i] - dSoilStateMin[i]));
    nStepHalvings = 0;
    // With no last move, the first sweep tries all directions.
    iLastDirection = SoilDirection{};
    if (!CommonStart())
        return 0;
    if (nMaxIterations <= 0)
        return 1;
    for (;;) {
        SetSoilStatusText(common::CFormat("Soil Interpretation Iteration %d", nSoilIteration));
        if (!PatternSweep())
            return 0;
        int converged = 0;
        // Kept because AcceptBestTrial overwrites dSoilObjective.
        const double before = dSoilObjective;
        AcceptBestTrial(&converged);
        if (GainsLessThanTolerance(before))
            converged = 1;
        // Tested before convergence, so that a small gain cannot turn a failed evaluation into a
        // success.
        if (iModelComputed == 0)
            return 0;  // the accepted state could not be evaluated
        if (converged || iSoilFinish.load() != 0)
            return 1;
        if (iSoilStop.load() != 0)
            return 0;
        if (++nSoilIteration >= nMaxIterations)
            return 1;
    }
}

// Tries the neighbours of the current state and leaves their objectives in vSoilTrials. On return
// dSoilState holds the last direction applied, not the base; AcceptBestTrial puts a proper state
// back.
int CSoil::PatternSweep() {
    for (int i = 0; i < kMaxSoilState; ++i)
        dSoilStateBase[i] = dSoilState[i];
    // Logs of all measurements first, then their ohms: the layout EvaluateStatesInParallel uses
    // and RestoreModelValues expects. Left empty when the model is not current, which makes the
    // restore fail and the model be computed anew.
    vBaseModelValues.clear();
    if (iModelComputed != 0) {
        for (const CSoilMeasurement& m : vSoilMeas)
            vBaseModelValues.push_back(m.dSoilModelLog);
        for (const CSoilMeasurement& m : vSoilMeas)
            vBaseModelValues.push_back(m.dSoilModelOhms);
    }
    vSoilTrials.clear();
    // The directions are walked (with the progress text and the stop poll every sixteenth
    // direction) to collect the trials; the trials are independent and evaluated together, in
    // parallel, each evaluation skipped once a stop is asked.
    std::vector<std::array<double, kMaxSoilState>> states;
    const int count = static_cast<int>(vSoilDirections.size());
    for (int d = 0; d < count; ++d) {
        if (d > 0 && d % kDirectionsPerPoll == 0) {
            SetSoilStatusText(common::CFormat("Soil Interpretation Iteration %d - (%d)", nSoilIteration, d));
            if (iSoilStop.load() != 0)
                return 0;
        }
        // Trials and states grow together, so one index serves both, as well as the objectives and
        // model values that come back.
        if (ApplyDirection(d)) {
            vSoilTrials.push_back(sSoilTrial);
            std::array<double, kMaxSoilState> state{};
            std::copy(std::begin(sSoilTrial.dState), std::end(sSoilTrial.dState), state.begin());
            states.push_back(state);
        }
    }
    std::vector<double> objectives;
    // The stop request is tested again because the evaluation returns 1 even when it skipped
    // states, and a skipped state keeps an objective of 0.0, which would pass for a perfect fit.
    if (!EvaluateStatesInParallel(states, objectives, &vTrialModelValues) || iSoilStop.load() != 0)
        return 0;
    for (std::size_t t = 0; t < vSoilTrials.size(); ++t)
        vSoilTrials[t].dObjective = objectives[t];
    return 1;
}

// Writes the stepped state to dSoilState and sSoilTrial and returns 1 if it differs from the base.
// A direction ruled out by the last move returns early and changes neither.
int CSoil::ApplyDirection(int direction) {
    const int n = nSoilState;
    const SoilDirection& dir = vSoilDirections[static_cast<std::size_t>(direction)];
    // After a successful move only the directions that repeat at least one of its moves are tried.
    bool lastMoved = false, repeats = false;
    // After a move of (+1, 0, -1), the direction (+1, +1, 0) repeats the first step and is tried,
    // while (-1, 0, +1) repeats nothing and is skipped.
    for (int i = 0; i < n; ++i) {
        lastMoved = lastMoved || iLastDirection.iStep[i] != 0;
        repeats = repeats || (dir.iStep[i] != 0 && iLastDirection.iStep[i] == dir.iStep[i]);
    }
    if (lastMoved && !repeats)
        return 0;
    int moved = 0;
    for (int i = 0; i < kMaxSoilState; ++i) {
        double value = dSoilStateBase[i];
        if (i < n && dir.iStep[i] != 0)
            value = std::clamp(dSoilStateBase[i] + dir.iStep[i] * dSoilDState[i], dSoilStateMin[i],
                               dSoilStateMax[i]);
        // Measured after clamping: a step cut off entirely by a limit is no move, and the base is
        // not evaluated again.
        if (std::fabs(value - dSoilStateBase[i]) > kMoveTolerance)
            moved = 1;
        dSoilState[i] = value;
        sSoilTrial.dState[i] = value;
    }
    sSoilTrial.iDirection = direction;
    return moved;
}

// With three measurements, values[0..2] are the logs and values[3..5] the ohms. Any other size
// returns false with the measurements untouched, and the caller must compute the model instead.
bool CSoil::RestoreModelValues(const std::vector<double>& values) {
    const std::size_t n = vSoilMeas.size();
    if (n == 0 || values.size() != 2 * n)
        return false;
    for (std::size_t j = 0; j < n; ++j) {
        vSoilMeas[j].dSoilModelLog = values[j];
        vSoilMeas[j].dSoilModelOhms = values[n + j];
    }
    return true;
}

void CSoil::AcceptBestTrial(int* converged) {
    const int n = nSoilState;
    const SoilTrial* best = nullptr;
    // Both comparisons are strict: a trial that only equals the current objective is no
    // improvement, and the earliest of equal trials wins.
    for (const SoilTrial& trial : vSoilTrials)
        if (trial.dObjective < dSoilObjective && (best == nullptr || trial.dObjective < best->dObjective))
            best = &trial;
    // Stays 0 until the measurements hold the model values of the accepted state; PatternSearch
    // takes a 0 after this call as failure.
    iModelComputed = 0;
    if (best != nullptr) {
        dSoilObjective = best->dObjective;
        iLastDirection = vSoilDirections[static_cast<std::size_t>(best->iDirection)];
        std::copy(std::begin(best->dState), std::end(best->dState), dSoilState);
        // Uses the heights just copied in, so that the next sweep clamps against the limits of the
        // new state.
        RaiseHeightLowerLimits();
        StateToLayers(vSoilLayers);
        // The position of the best trial also selects its stored model values, which spare a new
        // evaluation; the model is computed only when they are missing or do not fit.
        const auto t = static_cast<std::size_t>(best - vSoilTrials.data());
        if ((t >= vTrialModelValues.size() || !RestoreModelValues(vTrialModelValues[t])) &&
            !ComputeSoilModel())
            return;
        for (CSoilMeasurement& m : vSoilMeas)
            m.dBestModelOhms = m.dSoilModelOhms;
        iModelComputed = 1;
        *converged = dSoilTolerance > 100.0 * dSoilObjective ? 1 : 0;
        return;
    }
    // Without a last move, the next sweep tries the full set of directions with the shorter steps.
    iLastDirection = SoilDirection{};
    for (int i = 0; i < n; ++i)
        dSoilDState[i] *= 0.5;
    // The sweep left its last trial in dSoilState, so state and model values both go back to the
    // base; dSoilObjective still belongs to it.
    std::copy(std::begin(dSoilStateBase), std::end(dSoilStateBase), dSoilState);
    if (!RestoreModelValues(vBaseModelValues) && !ComputeSoilModel())
        return;
    ++nStepHalvings;
    iModelComputed = 1;
    // Converged once the steps are tiny beside the state. Steps of 0.002 on 100 and 0.0001 on 5
    // add up to 0.00004; times 100 that is 0.004, below a tolerance of 0.01.
    double relative = 0.0;
    for (int i = 0; i < n; ++i)
        relative += std::fabs(dSoilDState[i] / dSoilState[i]);
    *converged = dSoilTolerance > 100.0 * relative ? 1 : 0;
}
