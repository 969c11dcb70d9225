// Confidence table: for each state component and each relative deviation (0.101 % to 90 % on a
// logarithmic scale), how confidently the measurements exclude a component off by that much.

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lookups.h"
#include "soil/csoil.h"
#include "soil/soilstatustext.h"

namespace {

/// The deviations run from kFirstDeviation to kFirstDeviation x kDeviationSpan (0.9).
constexpr double kFirstDeviation = 0.00101;
constexpr double kDeviationSpan = 891.089108910891;
/// States evaluated together: enough to keep the worker threads busy, few enough that the progress
/// text moves.
constexpr int kStatesPerBatch = 64;
/// A model whose logarithms move less than this between the two perturbations does not react.
constexpr double kNoReaction = 1e-10;

/// Chi-square of the measurements against the best model, scaled by the spread of the model's
/// logarithms between the lowered and the raised component; 0 when the model does not react.
int ChiSquareOfPerturbation(const std::vector<CSoilMeasurement>& records, double* chi2) {
    int included = 0;
    double spread = 0.0;
    for (const CSoilMeasurement& m : records)
        if (m.iExcluded == 0) {
            ++included;
            const double d = m.dModelLogLow - m.dModelLogHigh;
            spread += d * d;
        }
    *chi2 = 0.0;
    if (included < 2)
        return 0;
    const double s = std::sqrt(spread / (included - 1));
    if (s < kNoReaction)
        return 0;
    for (const CSoilMeasurement& m : records)
        if (m.iExcluded == 0) {
            const double z = (m.dSoilMeasLog - m.dBestModelLog) / s;
            *chi2 += z * z;
        }
    return 1;
}

}  // namespace

int CSoil::ConfidenceChiSquare(double deviation, int component, double* chi2) {
    iVdfChecks = 0;
    const double a = dSoilState[component];
    int result = 0;
    dSoilState[component] = (1.0 - deviation) * a;
    if (ComputeSoilModel()) {
        for (CSoilMeasurement& m : vSoilMeas)
            m.dModelLogLow = m.dSoilModelLog;
        dSoilState[component] = (1.0 + deviation) * a;
        if (ComputeSoilModel()) {
            for (CSoilMeasurement& m : vSoilMeas)
                m.dModelLogHigh = m.dSoilModelLog;
            result = ChiSquareOfPerturbation(vSoilMeas, chi2);
        }
    }
    dSoilState[component] = a;
    iVdfChecks = 1;
    return result;
}

int CSoil::ComputeConfidenceTable() {
    const int n = nSoilState;
    const int columns = nConfidenceSteps;
    const double step = columns > 1 ? std::log(kDeviationSpan) / (columns - 1) : 0.0;
    if (!ComputeSoilModel())
        return 0;
    for (CSoilMeasurement& m : vSoilMeas)
        m.dBestModelLog = m.dSoilModelLog;

    const int dof = nSoilValidMeas - nSoilState;
    // The perturbed states are independent: the columns are evaluated in parallel in batches of
    // about kStatesPerBatch states, then filled in order with the progress text and the stop poll.
    const int perBatch = std::max(1, (kStatesPerBatch + 2 * n - 1) / std::max(2 * n, 1));
    std::vector<std::vector<double>> logs;
    for (int c = 0; c < columns; ++c) {
        const int slot = c % perBatch;
        if (slot == 0) {
            std::vector<std::array<double, kMaxSoilState>> states;
            for (int b = c; b < std::min(columns, c + perBatch); ++b) {
                const double x = std::exp(b * step) * kFirstDeviation;
                for (int k = 0; k < n; ++k)
                    for (double sign : {-1.0, 1.0}) {
                        std::array<double, kMaxSoilState> state{};
                        std::copy(std::begin(dSoilState), std::end(dSoilState), state.begin());
                        state[static_cast<std::size_t>(k)] = (1.0 + sign * x) * dSoilState[k];
                        states.push_back(state);
                    }
            }
            // A perturbed state that cannot be evaluated (a layer pushed outside the permissible
            // range) counts as a model that does not react.
            std::vector<double> objectives;
            iVdfChecks = 0;
            EvaluateStatesInParallel(states, objectives, &logs, true);
            iVdfChecks = 1;
        }
        if (iSoilStop.load() != 0)
            return 0;
        SetSoilStatusText(common::CFormat("Confidence Table Step %d of %d", c + 1, columns));
        const double x = std::exp(c * step) * kFirstDeviation;
        dConfidenceTable[n][c] = 100.0 * x;
        const std::size_t records = vSoilMeas.size();
        for (int k = 0; k < n; ++k) {
            double v = c > 0 ? dConfidenceTable[k][c - 1] : 0.0;
            const auto& low = logs[static_cast<std::size_t>(2 * (slot * n + k))];
            const auto& high = logs[static_cast<std::size_t>(2 * (slot * n + k) + 1)];
            double chi2 = 0.0;
            int reacts = 0;
            if (low.size() >= records && high.size() >= records) {
                for (std::size_t m = 0; m < records; ++m) {
                    vSoilMeas[m].dModelLogLow = low[m];
                    vSoilMeas[m].dModelLogHigh = high[m];
                }
                reacts = ChiSquareOfPerturbation(vSoilMeas, &chi2);
            }
            if (reacts && dof > 0 && chi2 >= 0.0)
                v = (1.0 - ChiSquareProbability(dof, chi2)) * 100.0;
            dConfidenceTable[k][c] = std::max(v, c > 0 ? dConfidenceTable[k][c - 1] : v);
        }
    }
    return ComputeSoilModel();
}
