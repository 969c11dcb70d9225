// Steepest descent: a finite-difference gradient, then a golden-section line search down it inside
// the state limits.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "soil/csoil.h"
#include "soil/soilstatustext.h"

namespace {

constexpr double kGoldenRatio = 1.618033988749895;  // (1 + sqrt 5) / 2
/// A gradient whose norm stays below this after the tries counts as zero: converged.
constexpr double kZeroGradient = 1e-8;
/// Relative step of the first gradient try; each further try halves it.
constexpr double kFirstRelativeStep = 0.01;
constexpr int kGradientTries = 4;
/// The line search stops when its interval is this fraction of the first one.
constexpr double kLineTolerance = 1e-4;
/// The descent line search stops short of the nearest limit by this factor.
constexpr double kLimitApproach = 0.9;

}  // namespace

int CSoil::GoldenSection(double low, double high, const std::function<int(double, double*)>& evaluate,
                         double* last, double* objective) {
    const double tolerance = kLineTolerance * (high - low);
    double a = low, b = high;
    double x1 = b - (b - a) / kGoldenRatio;
    double x2 = a + (b - a) / kGoldenRatio;
    double f1 = 0.0, f2 = 0.0;
    if (!evaluate(x1, &f1) || !evaluate(x2, &f2))
        return 0;
    *last = x2;
    *objective = f2;
    while ((b - a) / kGoldenRatio > tolerance) {
        // The end beyond the worse inner point goes; one new inner point is evaluated.
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - (b - a) / kGoldenRatio;
            if (!evaluate(x1, &f1))
                return 0;
            *last = x1;
            *objective = f1;
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + (b - a) / kGoldenRatio;
            if (!evaluate(x2, &f2))
                return 0;
            *last = x2;
            *objective = f2;
        }
    }
    return 1;
}

int CSoil::SteepestDescent() {
    if (!CommonStart())
        return 0;
    if (nMaxIterations <= 0)
        return 1;
    for (;;) {
        SetSoilStatusText(common::CFormat("Soil Interpretation Iteration %d", nSoilIteration));
        std::copy(std::begin(dSoilState), std::end(dSoilState), dSoilStateBase);
        int converged = 0;
        const double before = dSoilObjective;
        if (!DescentDirection(&converged))
            return 0;
        if (!converged && !DescentLineSearch(&converged))
            return 0;
        if (GainsLessThanTolerance(before))
            converged = 1;
        StateToLayers(vSoilLayers);
        for (CSoilMeasurement& m : vSoilMeas)
            m.dBestModelOhms = m.dSoilModelOhms;
        iModelComputed = 1;
        if (iSoilStop.load() != 0)
            return 0;
        if (converged || iSoilFinish.load() != 0)
            return 1;
        if (++nSoilIteration >= nMaxIterations)
            return 1;
    }
}

int CSoil::DescentDirection(int* converged) {
    const int n = nSoilState;
    double g[kMaxSoilState] = {};
    double norm = 0.0;
    double step = kFirstRelativeStep;
    for (int attempt = 0; attempt < kGradientTries; ++attempt) {
        // The 2n one-sided states are independent and evaluated together.
        std::vector<std::array<double, kMaxSoilState>> states;
        double low[kMaxSoilState] = {}, high[kMaxSoilState] = {};
        for (int i = 0; i < n; ++i) {
            low[i] = std::max(dSoilStateMin[i], (1.0 - step) * dSoilStateBase[i]);
            high[i] = std::min(dSoilStateMax[i], (1.0 + step) * dSoilStateBase[i]);
            for (double value : {low[i], high[i]}) {
                std::array<double, kMaxSoilState> state{};
                std::copy(std::begin(dSoilStateBase), std::end(dSoilStateBase), state.begin());
                state[static_cast<std::size_t>(i)] = value;
                states.push_back(state);
            }
        }
        std::vector<double> objectives;
        std::vector<std::vector<double>> values;
        if (!EvaluateStatesInParallel(states, objectives, &values))
            return 0;
        // The records keep the model of the last state evaluated, as a serial evaluation leaves them.
        const std::vector<double>& lastValues = values.back();
        for (std::size_t m = 0; m < vSoilMeas.size() && lastValues.size() == 2 * vSoilMeas.size(); ++m) {
            vSoilMeas[m].dSoilModelLog = lastValues[m];
            vSoilMeas[m].dSoilModelOhms = lastValues[vSoilMeas.size() + m];
        }
        norm = 0.0;
        for (int i = 0; i < n; ++i) {
            const double eLow = objectives[static_cast<std::size_t>(2 * i)];
            const double eHigh = objectives[static_cast<std::size_t>(2 * i + 1)];
            g[i] =
                eLow > dSoilObjective && eHigh > dSoilObjective ? 0.0 : (eLow - eHigh) / (high[i] - low[i]);
            norm += g[i] * g[i];
        }
        norm = std::sqrt(norm);
        std::copy(std::begin(dSoilStateBase), std::end(dSoilStateBase), dSoilState);
        if (norm > kZeroGradient)
            break;
        step *= 0.5;
    }
    if (norm < kZeroGradient) {
        *converged = 1;
        return 1;
    }
    for (int i = 0; i < kMaxSoilState; ++i)
        dSoilDirection[i] = i < n ? g[i] / norm : 0.0;
    return 1;
}

int CSoil::DescentLineSearch(int* converged) {
    const int n = nSoilState;
    double tMax = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        if (dSoilDirection[i] > 0.0)
            tMax = std::min(tMax, (dSoilStateMax[i] - dSoilStateBase[i]) / dSoilDirection[i]);
        else if (dSoilDirection[i] < 0.0)
            tMax = std::min(tMax, (dSoilStateMin[i] - dSoilStateBase[i]) / dSoilDirection[i]);
    }
    if (std::isinf(tMax))
        return 1;
    double t = 0.0, objective = 0.0;
    auto evaluate = [this](double step, double* value) { return EvaluateAlongDirection(step, value); };
    if (!GoldenSection(0.0, kLimitApproach * tMax, evaluate, &t, &objective))
        return 0;
    // The state stays at the last point evaluated.
    dSoilObjective = objective;
    *converged = dSoilTolerance > 100.0 * dSoilObjective ? 1 : 0;
    std::copy(std::begin(dSoilState), std::end(dSoilState), dSoilStateBase);
    return 1;
}

int CSoil::EvaluateAlongDirection(double step, double* objective) {
    for (int i = 0; i < kMaxSoilState; ++i)
        dSoilState[i] = dSoilStateBase[i] + step * dSoilDirection[i];
    return EvaluateObjective(objective);
}
