// Confidence table: for each state component and each relative deviation (0.101 % to 90 % on a
// logarithmic scale), how confidently the measurements exclude a component off by that much.
//
// A component is moved together with the others, along the direction in which the others follow it
// as the measurements let them: where a resistivity and a layer height trade off, moving one alone
// changes the model much more than the data can tell the two apart, and the table would exclude
// deviations that the measurements do not exclude at all (90 % bands that leave out the soil the
// data came from in one fit of two).

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lookups.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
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

int CSoil::ConfidenceDirections(std::vector<std::array<double, kMaxSoilState>>& directions) {
    const int n = nSoilState;
    directions.assign(static_cast<std::size_t>(n), {});
    for (int k = 0; k < n; ++k)
        directions[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)] = 1.0;
    std::array<double, kMaxSoilState> state{};
    std::copy(std::begin(dSoilState), std::end(dSoilState), state.begin());
    std::vector<double> logs;
    for (const CSoilMeasurement& m : vSoilMeas)
        logs.push_back(m.dSoilModelLog);
    std::vector<std::vector<double>> columns;
    if (!LogJacobian(state, logs, columns))
        return 0;
    // The components the model reacts to, and their normal matrix over the included measurements.
    std::vector<int> reacting;
    for (int k = 0; k < n; ++k) {
        const auto& column = columns[static_cast<std::size_t>(k)];
        double sum = 0.0;
        for (std::size_t j = 0; j < column.size(); ++j)
            if (vSoilMeas[j].iExcluded == 0)
                sum += column[j] * column[j];
        if (sum > 0.0)
            reacting.push_back(k);
    }
    const int m = static_cast<int>(reacting.size());
    for (int r = 0; r < m; ++r) {
        // The covariance column of component r: (JᵀJ)⁻¹ e_r, scaled to 1 in r.
        CMatrix normal(m, m);
        CVector unit(m);
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < m; ++b) {
                const auto& ca = columns[static_cast<std::size_t>(reacting[static_cast<std::size_t>(a)])];
                const auto& cb = columns[static_cast<std::size_t>(reacting[static_cast<std::size_t>(b)])];
                for (std::size_t j = 0; j < ca.size(); ++j)
                    if (vSoilMeas[j].iExcluded == 0)
                        normal.entry[a][b] += ca[j] * cb[j];
            }
        unit.entry[r] = 1.0;
        if (!normal.FactorQuiet() || !normal.Substitute(unit) || !(std::fabs(unit.entry[r]) > 0.0))
            continue;
        auto& direction = directions[static_cast<std::size_t>(reacting[static_cast<std::size_t>(r)])];
        for (int a = 0; a < m; ++a) {
            const double d = unit.entry[a] / unit.entry[r];
            if (std::isfinite(d))
                direction[static_cast<std::size_t>(reacting[static_cast<std::size_t>(a)])] = d;
        }
    }
    return 1;
}

std::array<double, kMaxSoilState> CSoil::ConfidenceState(const std::array<double, kMaxSoilState>& direction,
                                                         int component, double deviation) const {
    std::array<double, kMaxSoilState> state{};
    std::copy(std::begin(dSoilState), std::end(dSoilState), state.begin());
    const double step = std::log1p(deviation);
    for (int k = 0; k < nSoilState; ++k)
        state[static_cast<std::size_t>(k)] *= std::exp(step * direction[static_cast<std::size_t>(k)]);
    // The component itself exactly as far off as the column says.
    state[static_cast<std::size_t>(component)] = (1.0 + deviation) * dSoilState[component];
    return state;
}

int CSoil::ConfidenceChiSquare(double deviation, int component, double* chi2) {
    std::vector<std::array<double, kMaxSoilState>> directions;
    if (!ConfidenceDirections(directions))
        return 0;
    const auto& direction = directions[static_cast<std::size_t>(component)];
    iVdfChecks = 0;
    double saved[kMaxSoilState];
    std::copy(std::begin(dSoilState), std::end(dSoilState), saved);
    int result = 0;
    const auto low = ConfidenceState(direction, component, -deviation);
    const auto high = ConfidenceState(direction, component, deviation);
    std::copy(low.begin(), low.end(), dSoilState);
    if (ComputeSoilModel()) {
        for (CSoilMeasurement& m : vSoilMeas)
            m.dModelLogLow = m.dSoilModelLog;
        std::copy(high.begin(), high.end(), dSoilState);
        if (ComputeSoilModel()) {
            for (CSoilMeasurement& m : vSoilMeas)
                m.dModelLogHigh = m.dSoilModelLog;
            result = ChiSquareOfPerturbation(vSoilMeas, chi2);
        }
    }
    std::copy(std::begin(saved), std::end(saved), dSoilState);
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
    std::vector<std::array<double, kMaxSoilState>> directions;
    iVdfChecks = 0;
    const int directed = ConfidenceDirections(directions);
    iVdfChecks = 1;
    if (!directed)
        return 0;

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
                    for (double sign : {-1.0, 1.0})
                        states.push_back(
                            ConfidenceState(directions[static_cast<std::size_t>(k)], k, sign * x));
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
