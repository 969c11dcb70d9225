// The end of every fit: from the state an optimiser stopped at, damped Gauss-Newton steps on the
// logarithms of the state components, inside the state limits, until an iteration changes neither a
// component nor the objective by more than a part in a million. The optimisers stop on the
// interpretation's tolerance, which can leave the state far down a valley where a resistivity and a
// layer height trade off; these steps follow such a valley to its end in a few iterations.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/cformat.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "soil/csoil.h"
#include "soil/soilstatustext.h"

namespace {

/// Iterations the convergence may take before the fit counts as stopped on the tolerance.
constexpr int kMaxConvergeIterations = 60;
/// Converged: no component and not the objective moved by more than this part of itself.
constexpr double kConvergedChange = 1e-6;
/// An objective of at most this per measurement (model and data agree to a part in a million, the
/// forward models' own accuracy) leaves nothing to improve.
constexpr double kResolvedObjective = 1e-12;
/// Logarithmic step of the finite differences: well above the forward models' numerical noise.
constexpr double kDifferenceStep = 1e-4;
/// Damping of the first step, relative to the diagonal of the normal equations; each iteration
/// tries it together with the factors below, evaluated at once.
constexpr double kFirstDamping = 1e-3;
constexpr std::array<double, 3> kDampingFactors{1.0, 0.1, 10.0};
/// Damping grows by this when no step of an iteration lowers the objective; past the largest one
/// the minimum is reached within the model's resolution.
constexpr double kDampingGrowth = 1000.0;
constexpr double kLargestDamping = 1e10;
/// A component within this part of a limit stands on it.
constexpr double kOnLimit = 1e-12;

using State = std::array<double, kMaxSoilState>;

}  // namespace

int CSoil::LogJacobian(const State& state, const std::vector<double>& logs,
                       std::vector<std::vector<double>>& columns) {
    const int n = nSoilState;
    const std::size_t records = vSoilMeas.size();
    std::vector<State> shifted;
    std::array<double, kMaxSoilState> step{};
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Away from an upper limit the component stands on.
        step[i] =
            state[i] * std::exp(kDifferenceStep) > dSoilStateMax[k] ? -kDifferenceStep : kDifferenceStep;
        State q = state;
        q[i] = state[i] * std::exp(step[i]);
        shifted.push_back(q);
    }
    std::vector<double> objectives;
    std::vector<std::vector<double>> values;
    if (!EvaluateStatesInParallel(shifted, objectives, &values, true) || iSoilStop.load() != 0)
        return 0;
    columns.assign(static_cast<std::size_t>(n), {});
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (values[i].size() != 2 * records || logs.size() < records)
            continue;
        columns[i].resize(records);
        for (std::size_t j = 0; j < records; ++j)
            columns[i][j] = (values[i][j] - logs[j]) / step[i];
    }
    return 1;
}

void CSoil::KeepFittedModel() {
    StateToLayers(vSoilLayers);
    for (CSoilMeasurement& m : vSoilMeas)
        m.dBestModelOhms = m.dSoilModelOhms;
    iModelComputed = 1;
}

bool CSoil::WidenLimit(int component, bool upper) {
    const bool resistivity = component < nSoilLayers;
    const double factor = upper ? (resistivity ? dMaxRhoFactor : dMaxHeightFactor)
                                : (resistivity ? dMinRhoFactor : dMinHeightFactor);
    if (upper ? !(factor > 1.0) : !(factor > 0.0 && factor < 1.0))
        return false;
    double& limit = upper ? dSoilStateMax[component] : dSoilStateMin[component];
    const double before = limit, floor = dSoilStateFloor[component];
    limit *= factor;
    if (!upper)
        dSoilStateFloor[component] = std::min(floor, limit);
    if (StateLimitFault().empty())
        return true;
    limit = before;
    dSoilStateFloor[component] = floor;
    return false;
}

int CSoil::ConvergeFit() {
    const int n = nSoilState;
    iFitConverged = 0;
    const std::size_t records = vSoilMeas.size();
    std::vector<std::size_t> included;
    for (std::size_t j = 0; j < records; ++j)
        if (vSoilMeas[j].iExcluded == 0)
            included.push_back(j);

    State p{};
    std::copy(std::begin(dSoilState), std::end(dSoilState), p.begin());
    for (int k = 0; k < n; ++k)
        p[static_cast<std::size_t>(k)] =
            std::clamp(p[static_cast<std::size_t>(k)], dSoilStateMin[k], dSoilStateMax[k]);
    std::vector<double> objectives;
    std::vector<std::vector<double>> values;
    if (!EvaluateStatesInParallel({p}, objectives, &values) || iSoilStop.load() != 0)
        return 0;
    double f = objectives[0];
    std::vector<double> model = values[0];
    double damping = kFirstDamping;

    auto finish = [&](int converged) {
        std::copy(p.begin(), p.end(), dSoilState);
        RestoreModelValues(model);
        dSoilObjective = f;
        KeepFittedModel();
        iFitConverged = converged;
        return 1;
    };

    for (int iteration = 0; iteration < kMaxConvergeIterations; ++iteration) {
        if (f <= kResolvedObjective * static_cast<double>(included.size()) || n == 0)
            return finish(1);
        if (iSoilStop.load() != 0)
            return 0;
        if (iSoilFinish.load() != 0)
            return finish(0);
        SetSoilStatusText(common::CFormat("Soil Interpretation Iteration %d", nSoilIteration));
        ++nSoilIteration;

        std::vector<std::vector<double>> columns;
        if (!LogJacobian(p, model, columns))
            return 0;
        // Normal equations of the included measurements: A = JᵀJ, b = Jᵀr with r = measured - model.
        CMatrix a(n, n);
        CVector b(n);
        for (std::size_t j : included) {
            const double r = vSoilMeas[j].dSoilMeasLog - model[j];
            for (int k = 0; k < n; ++k) {
                const auto& ck = columns[static_cast<std::size_t>(k)];
                if (ck.empty())
                    continue;
                b.entry[k] += ck[j] * r;
                for (int l = 0; l < n; ++l) {
                    const auto& cl = columns[static_cast<std::size_t>(l)];
                    if (!cl.empty())
                        a.entry[k][l] += ck[j] * cl[j];
                }
            }
        }
        // A component on a limit that the descent would push further out moves the limit out by
        // its factor, as far as the limits stay permissible; where it cannot, it stays there.
        std::vector<bool> free(static_cast<std::size_t>(n), false);
        double largestDiagonal = 0.0;
        for (int k = 0; k < n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const bool outwards =
                (p[i] <= dSoilStateMin[k] * (1.0 + kOnLimit) && b.entry[k] < 0.0 && !WidenLimit(k, false)) ||
                (p[i] >= dSoilStateMax[k] * (1.0 - kOnLimit) && b.entry[k] > 0.0 && !WidenLimit(k, true));
            free[i] = a.entry[k][k] > 0.0 && !outwards;
            largestDiagonal = std::max(largestDiagonal, a.entry[k][k]);
        }

        // Steps of a few dampings, evaluated together; the best one that lowers the objective wins.
        std::vector<State> trials;
        std::vector<double> dampings;
        for (double factor : kDampingFactors) {
            const double mu = damping * factor;
            CMatrix damped(n, n);
            CVector rhs(n);
            for (int k = 0; k < n; ++k) {
                const auto i = static_cast<std::size_t>(k);
                for (int l = 0; l < n; ++l)
                    damped.entry[k][l] = free[i] && free[static_cast<std::size_t>(l)] ? a.entry[k][l] : 0.0;
                damped.entry[k][k] = free[i] ? a.entry[k][k] * (1.0 + mu) : std::max(largestDiagonal, 1.0);
                rhs.entry[k] = free[i] ? b.entry[k] : 0.0;
            }
            if (!damped.FactorQuiet() || !damped.Substitute(rhs))
                continue;
            State q = p;
            for (int k = 0; k < n; ++k) {
                const auto i = static_cast<std::size_t>(k);
                if (std::isfinite(rhs.entry[k]))
                    q[i] = std::clamp(p[i] * std::exp(rhs.entry[k]), dSoilStateMin[k], dSoilStateMax[k]);
            }
            trials.push_back(q);
            dampings.push_back(mu);
        }
        if (!EvaluateStatesInParallel(trials, objectives, &values, true) || iSoilStop.load() != 0)
            return 0;
        std::size_t best = trials.size();
        for (std::size_t t = 0; t < trials.size(); ++t)
            if (values[t].size() == 2 * records && objectives[t] < f &&
                (best == trials.size() || objectives[t] < objectives[best]))
                best = t;
        if (best == trials.size()) {
            damping *= kDampingGrowth;
            if (damping > kLargestDamping)
                return finish(1);
            continue;
        }
        double change = 0.0;
        for (int k = 0; k < n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            change = std::max(change, std::fabs(trials[best][i] - p[i]) / p[i]);
        }
        const double decrease = (f - objectives[best]) / f;
        p = trials[best];
        f = objectives[best];
        model = values[best];
        damping = dampings[best] / 3.0;
        if (change < kConvergedChange && decrease < kConvergedChange)
            return finish(1);
    }
    return finish(0);
}
