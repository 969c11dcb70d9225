// The voltage-distribution-factor matrix of the earthed segments, its factorisation and the group
// admittances.
//
// The matrix fill is the heavy part of a solution (n²/2 mutual potentials for n earthed segments):
// its rows run on the process-wide workers (one per processor the process may use), each row writing
// only its own part of the upper triangle, so the threads share nothing but read-only segments and soil
// constants, and the table of near pairs by relative geometry (solver/translatedpairs.h), through
// which a grid's repeated near pairs are evaluated once. The lower triangle is mirrored afterwards
// where the LU factorisation needs it.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/functiontables.h"
#include "common/messagebox.h"
#include "common/parallelfor.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "numeric/cholesky.h"
#include "numeric/crout.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solverglobals.h"
#include "solver/solvermodel.h"
#include "solver/translatedpairs.h"

namespace {

/// Self value of a segment thicker than it is long under Cholesky: it takes no part in the system.
constexpr double kDetachedSelfValue = 1e10;
/// A mutual value as large as a self value is replaced by this share of the smaller one.
constexpr double kMutualCap = 0.95;
/// Systems of fewer segments form their matrix without progress texts or stop checks.
constexpr int kProgressMinimumSegments = 50;

bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

bool Invalid(double v) {
    return !(v > 0.0) || std::isinf(v);
}

/// The row of every earthed segment of the table (-1 for the others); empty when a centre node
/// lies outside the matrix or two segments share a row.
std::vector<int> EarthedRows(const M139SlvrState& s, int ends) {
    std::vector<int> rows(static_cast<std::size_t>(s.vCondSegs.Count()), -1);
    std::vector<char> taken(static_cast<std::size_t>(std::max(0, s.nGndNodes)), 0);
    for (int i = 0; i < s.vCondSegs.Count(); ++i) {
        const CCondSeg& segment = s.vCondSegs[i];
        if (segment.iPlacement != CCondSeg::kBuried)
            continue;
        const int row = segment.iCentreNode - ends;
        if (row < 0 || row >= s.nGndNodes || taken[static_cast<std::size_t>(row)])
            return {};
        taken[static_cast<std::size_t>(row)] = 1;
        rows[static_cast<std::size_t>(i)] = row;
    }
    return rows;
}

}  // namespace

int M139Slvr::ComputeFullVDFmatrix(int report) {
    if (bShowProgress)
        SetStatusText(common::CFormat("Forming VDF Matrix (%d Segments)", nSegments));
    if (vCondSegs.Empty()) {
        KyrMessageBox("Segment Vector is Empty in M139Slvr::ComputeFullVDFmatrix()");
        return 0;
    }
    g_NumericalCorrections = 0;
    nCorrectedVdfs = 0;
    nReplacedPivots = 0;
    if (!SetupSoilModel(-1.0, 1, 1))
        return 0;
    const std::vector<int> rows = EarthedRows(*this, EndNodeCount());
    if (rows.empty() || rmat_vdf == nullptr) {
        KyrMessageBox("Inconsistent segmentation in M139Slvr::ComputeFullVDFmatrix()");
        return 0;
    }
    const int count = vCondSegs.Count();
    const bool cholesky = pModel->GetOptions().iCholeskySetting != 0;
    auto detached = [cholesky](const CCondSeg& segment) {
        return cholesky && segment.dDiameter > segment.dLength;
    };
    // Each step of the fill learns the duration of its own bodies: a small model's steps are
    // quicker on this thread than a round of the workers.
    static ParallelCost costs[3];
    auto run = [this](ParallelCost& cost, int tasks, const std::function<void(int)>& body) {
        if (bParallelFill)
            ParallelFor(cost, tasks, body);
        else
            for (int i = 0; i < tasks; ++i)
                body(i);
    };

    std::atomic<int> corrections{0};
    run(costs[0], count, [&](int i) {
        const int r = rows[static_cast<std::size_t>(i)];
        if (r < 0)
            return;
        const CCondSeg& segment = vCondSegs[i];
        double v = kDetachedSelfValue;
        if (!detached(segment)) {
            v = segment.SelfVdf();
            if (Invalid(v)) {
                v = 1.0;
                corrections.fetch_add(1, std::memory_order_relaxed);
            }
        }
        rmat_vdf[r][r] = v;
    });

    // Progress and the stop poll per row, as a serial fill would give them: the rows finished so far
    // stand for the row index.
    const bool checked = count >= kProgressMinimumSegments;
    const int step = count < 100 ? 5 : 1;
    std::mutex progressMutex;
    int threshold = step;
    int finished = 0;
    std::atomic<int> stopped{0};
    TranslatedPairs pairs(vCondSegs);
    run(costs[1], count - 1, [&](int i) {
        if (stopped.load(std::memory_order_relaxed))
            return;
        if (checked && StopRequested()) {
            stopped.store(1, std::memory_order_relaxed);
            return;
        }
        const int r = rows[static_cast<std::size_t>(i)];
        if (r >= 0) {
            const CCondSeg& a = vCondSegs[i];
            const double selfA = rmat_vdf[r][r];
            int local = 0;
            for (int j = i + 1; j < count; ++j) {
                const int s = rows[static_cast<std::size_t>(j)];
                if (s < 0)
                    continue;
                const CCondSeg& b = vCondSegs[j];
                double m = 0.0;
                if (!detached(a) && !detached(b)) {
                    m = pairs.MutualVdf(i, j);
                    const double selfB = rmat_vdf[s][s];
                    if (Invalid(m)) {
                        m = 0.0;
                        ++local;
                    } else if (m >= selfA || m >= selfB) {
                        m = kMutualCap * std::min(selfA, selfB);
                        ++local;
                    }
                }
                rmat_vdf[std::min(r, s)][std::max(r, s)] = m;
            }
            corrections.fetch_add(local, std::memory_order_relaxed);
        }
        if (checked && bShowProgress) {
            std::lock_guard lock(progressMutex);
            const int p = ++finished * 100 / count;
            if (p >= threshold) {
                threshold += step;
                SetStatusText(common::CFormat("VDF Matrix Computation %d%% completed", p));
            }
        }
    });
    nCorrectedVdfs = corrections.load();
    g_NumericalCorrections += nCorrectedVdfs;
    if (stopped.load())
        return 0;
    if (!cholesky) {
        // The LU factorisation reads the whole matrix: mirror the upper triangle, a row at a time.
        const int n = nGndNodes;
        run(costs[2], n, [&](int s) {
            double* row = rmat_vdf[s];
            for (int r = 0; r < s; ++r)
                row[r] = rmat_vdf[r][s];
        });
    }
    if (g_DeveloperTree && report && g_NumericalCorrections.load() > 0)
        SpeakStatus(common::CFormat("%d Corrected VDF's", g_NumericalCorrections.load()), 0);
    if (bShowProgress)
        SetStatusText("VDF Matrix Completed");
    return 1;
}

int M139Slvr::GroundLUfactorization() {
    const int n = nGndNodes;
    if (rmat_vdf == nullptr || rvec_chdiag == nullptr) {
        KyrMessageBox("Analysis data not allocated in M139Slvr::GroundLUfactorization()");
        return 0;
    }
    const bool cholesky = pModel != nullptr && pModel->GetOptions().iCholeskySetting != 0;
    nReplacedPivots = 0;
    const int ok =
        cholesky ? CholeskyFactor(rmat_vdf, rvec_chdiag, n, "Choleskying Ground Matrix")
                 : SymmetricCroutFactorFixPivots(rmat_vdf, n, &nReplacedPivots, "Factoring Ground Matrix");
    if (ok) {
        if (g_DeveloperTree && nReplacedPivots > 0)
            KyrMessageBox(common::CFormat(
                "Function GroundLUfactorization()\r\n%d zero diagonal terms in rmat_vdf", nReplacedPivots));
        if (bShowProgress && n > 77)
            SetStatusText("rmat_vdf Factoring Completed");
        return 1;
    }
    if (StopRequested())
        return 0;
    std::string text = "ERROR IN GROUNDING SYSTEM ANALYSIS\r\n";
    if (pHost != nullptr)
        text += "Model Title: " + pHost->sTitle + "\r\n";
    text +=
        "\r\nInvalid Ground Conductance Matrix\r\n\r\nPossible Cause:\r\n"
        "Grounding system may contain several nearly overlapping conductors.\r\n";
    KyrMessageBox(text);
    return 0;
}

int M139Slvr::SolveVdfSystem() {
    const int n = nGndNodes;
    if (pModel != nullptr && pModel->GetOptions().iCholeskySetting != 0)
        CholeskySubstitute(rmat_vdf, rvec_chdiag, n, rvec_rhs, rvec_sol);
    else
        CroutSubstituteSkipZeros(rmat_vdf, rvec_rhs, rvec_sol, n);
    return 1;
}

namespace {

/// The matrix rows of the earthed segments of each group.
std::vector<std::vector<int>> GroupRows(const M139SlvrState& s, int ends) {
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(std::max(0, s.nGndGroups)));
    for (int g = 0; g < s.nGndGroups && g + 1 < static_cast<int>(s.iFirstSegOfGroup.size()); ++g) {
        const int first = std::max(0, s.iFirstSegOfGroup[static_cast<std::size_t>(g)]);
        const int last = std::min(s.iFirstSegOfGroup[static_cast<std::size_t>(g + 1)], s.vCondSegs.Count());
        for (int i = first; i < last; ++i) {
            const CCondSeg& segment = s.vCondSegs[i];
            const int row = segment.iCentreNode - ends;
            if (segment.iPlacement == CCondSeg::kBuried && row >= 0 && row < s.nGndNodes)
                groups[static_cast<std::size_t>(g)].push_back(row);
        }
    }
    return groups;
}

}  // namespace

int M139Slvr::ComputeGroupAdmittanceMatrix() {
    const std::vector<std::vector<int>> groups = GroupRows(*this, EndNodeCount());
    const int n = nGndNodes;
    const bool cholesky = pModel != nullptr && pModel->GetOptions().iCholeskySetting != 0;
    // One solve per group, independent of each other: they share only the factors.
    static ParallelCost cost;
    ParallelFor(cost, nGndGroups, [&](int g) {
        std::vector<double> rhs(static_cast<std::size_t>(n), 0.0), sol(static_cast<std::size_t>(n), 0.0);
        for (int row : groups[static_cast<std::size_t>(g)])
            rhs[static_cast<std::size_t>(row)] = 1.0;
        if (cholesky)
            CholeskySubstitute(rmat_vdf, rvec_chdiag, n, rhs.data(), sol.data());
        else
            CroutSubstituteSkipZeros(rmat_vdf, rhs.data(), sol.data(), n);
        for (int k = 0; k < nGndGroups; ++k) {
            double sum = 0.0;
            for (int row : groups[static_cast<std::size_t>(k)])
                sum += sol[static_cast<std::size_t>(row)];
            GrGrpAdmittance[g][k] = sum;
        }
    });
    return 1;
}

namespace {

/// Solves the small dense system a x = b in place by elimination with partial pivoting; unknowns
/// whose column has no pivot (a probe without earth contact) are set to 0.
std::vector<double> SolveSmall(std::vector<std::vector<double>> a, std::vector<double> b) {
    const std::size_t n = b.size();
    std::vector<std::size_t> pivotRow(n, n);
    std::vector<bool> used(n, false);
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t best = n;
        for (std::size_t r = 0; r < n; ++r)
            if (!used[r] && (best == n || std::fabs(a[r][col]) > std::fabs(a[best][col])))
                best = r;
        if (best == n || !(std::fabs(a[best][col]) > 1e-300))
            continue;
        used[best] = true;
        pivotRow[col] = best;
        for (std::size_t r = 0; r < n; ++r) {
            if (r == best || a[r][col] == 0.0)
                continue;
            const double f = a[r][col] / a[best][col];
            for (std::size_t c = col; c < n; ++c)
                a[r][c] -= f * a[best][c];
            b[r] -= f * b[best];
        }
    }
    std::vector<double> x(n, 0.0);
    for (std::size_t col = 0; col < n; ++col)
        if (pivotRow[col] < n)
            x[col] = b[pivotRow[col]] / a[pivotRow[col]][col];
    return x;
}

}  // namespace

M139Slvr::TiedSolution M139Slvr::SolveTiedSystem() {
    TiedSolution tied;
    const std::vector<std::vector<int>> groups = GroupRows(*this, EndNodeCount());
    std::vector<int> probes;
    for (int g = 0; g < nGndGroups && g < static_cast<int>(sGrpSymbolicName.size()); ++g)
        if (IsSetUpProbeGroup(sGrpSymbolicName[static_cast<std::size_t>(g)]))
            probes.push_back(g);
    std::vector<bool> probeRow(static_cast<std::size_t>(std::max(0, nGndNodes)), false);
    for (const int g : probes)
        for (const int row : groups[static_cast<std::size_t>(g)])
            probeRow[static_cast<std::size_t>(row)] = true;
    const auto solve = [&](const auto& held) {
        for (int i = 0; i < nGndNodes; ++i)
            rvec_rhs[i] = held(i) ? 1.0 : 0.0;
        SolveVdfSystem();
        return std::vector<double>(rvec_sol.Get(), rvec_sol + nGndNodes);
    };
    // The system at 1 V with the probes at 0 V, then each probe at 1 V alone; the probes' voltages
    // are those that leave each of them without net current.
    const std::vector<double> system = solve([&](int i) { return !probeRow[static_cast<std::size_t>(i)]; });
    std::vector<std::vector<double>> alone;
    for (const int g : probes) {
        const auto& rows = groups[static_cast<std::size_t>(g)];
        alone.push_back(solve([&](int i) { return std::find(rows.begin(), rows.end(), i) != rows.end(); }));
    }
    const std::size_t np = probes.size();
    std::vector<std::vector<double>> a(np, std::vector<double>(np, 0.0));
    std::vector<double> b(np, 0.0);
    for (std::size_t q = 0; q < np; ++q)
        for (const int row : groups[static_cast<std::size_t>(probes[q])]) {
            b[q] -= system[static_cast<std::size_t>(row)];
            for (std::size_t p = 0; p < np; ++p)
                a[q][p] += alone[p][static_cast<std::size_t>(row)];
        }
    const std::vector<double> probeVoltage = SolveSmall(std::move(a), std::move(b));
    double current = 0.0;
    for (int i = 0; i < nGndNodes; ++i) {
        if (probeRow[static_cast<std::size_t>(i)])
            continue;
        double sol = system[static_cast<std::size_t>(i)];
        for (std::size_t p = 0; p < np; ++p)
            sol += probeVoltage[p] * alone[p][static_cast<std::size_t>(i)];
        current += sol;
    }
    tied.resistance = current > 0.0 ? 1.0 / current : 0.0;
    tied.groupVoltage.assign(static_cast<std::size_t>(std::max(0, nGndGroups)), 1.0);
    for (std::size_t p = 0; p < np; ++p)
        tied.groupVoltage[static_cast<std::size_t>(probes[p])] = probeVoltage[p];
    return tied;
}

std::string M139Slvr::NumericalCorrectionsText() const {
    const int kernel = std::max(0, g_NumericalCorrections.load() - nCorrectedVdfs);
    if (nCorrectedVdfs == 0 && nReplacedPivots == 0 && kernel == 0)
        return {};
    std::string text = "The grounding system solution needed numerical corrections:\r\n";
    if (nCorrectedVdfs > 0)
        text += common::CFormat("%d invalid self or mutual potentials were replaced\r\n", nCorrectedVdfs);
    if (kernel > 0)
        text += common::CFormat("%d soil kernel components were corrected\r\n", kernel);
    if (nReplacedPivots > 0)
        text += common::CFormat("%d near-zero pivots were replaced\r\n", nReplacedPivots);
    text += "Check the model for nearly overlapping conductors and the soil for extreme layers.";
    return text;
}

void M139Slvr::ReportNumericalCorrections() const {
    const std::string text = NumericalCorrectionsText();
    if (!text.empty())
        KyrMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning);
}
