// The ground solution as a host device sees it: group admittances and impedances, the reduction of
// the groups to the host's terminals, unit solutions per group, and the segment earth currents for
// the voltages the host supplies. Also the currents of equivalent segments and their radii.

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/parallelfor.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "numeric/cholesky.h"
#include "numeric/crout.h"
#include "numeric/rawarrays.h"
#include "numeric/svd.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"

namespace {

using Complex = std::complex<double>;

/// Kilovolts of the host's network to volts.
constexpr double kVoltsPerKilovolt = 1e3;
/// Relative and absolute floor of the consistency checks of a solution.
constexpr double kCheckTolerance = 1e-5;
/// Singular values below this share of the largest are replaced by 1 in the pseudo-inverse.
constexpr double kSingularShare = 1e-9;

// Besides ending work, this separates a stop by the user from a real failure:
// ComputeGroundGroupMatrix shows its error messages only when no stop was requested.
bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

// Without a host the line is left out of the message altogether, including its line break.
std::string HostTitleLine(const SolverHostRecord* host) {
    return host != nullptr ? "Model Title: " + host->sTitle + "\r\n" : std::string();
}

/// Shows the text when `error` exceeds max(1e-5, 1e-5 · scale).
void CheckError(const char* format, double error, double scale) {
    // The tolerance is relative for large scales and absolute for small ones: a scale of 200
    // allows 0.002, and a scale below 1 allows 1e-5. Exceeding it shows a message, but the caller
    // is not told and carries on.
    const double criterion = std::max(kCheckTolerance, kCheckTolerance * scale);
    if (error > criterion)
        KyrMessageBox(common::CFormat(format, error, criterion));
}

}  // namespace

// Runs the whole analysis once and keeps it. The flag bSolved is set only after the last step has
// succeeded, so a failure or a stop on the way leaves the model unsolved and the next call starts
// from the beginning.
int M139Slvr::GroundSolution_A() {
    if (pModel == nullptr) {
        KyrMessageBox("Null Pointer pM139Data in M139Slvr::GroundSolution_A()");
        return 0;
    }
    if (!pModel->HasGroundData() || !pModel->HasSoilData()) {
        KyrMessageBox("Grounding System Data not Available in M139Slvr::GroundSolution_A()");
        return 0;
    }
    if (!bSegmented) {
        KyrMessageBox("Grounding System Segmentation not Available in M139Slvr::GroundSolution_A()");
        return 0;
    }
    if (!TerminalTablesUsable())
        return 0;
    // The matrices of an earlier run are still valid, so only the admittances held in the host's
    // record are made again.
    if (bSolved)
        return ComputeTerminalAdmittance();
    FreeAnalysisData();
    // The order is fixed: the group matrix and the unit solutions need the factored VDF matrix,
    // and the terminal admittance needs both the group matrix and the transfer ratios that
    // ComputeGroundGroupMatrix stores.
    if (!AllocateAnalysisData() || !ComputeFullVDFmatrix(1) || !GroundLUfactorization() ||
        !ComputeGroundGroupMatrix() || !ComputeTerminalAdmittance() || !ComputeGroupUnitSolutions())
        return 0;
    bSolved = 1;
    ReportNumericalCorrections();
    return 1;
}

int M139Slvr::TerminalTablesUsable() {
    std::string reason;
    if (CheckTerminalTables(reason))
        return 1;
    // Both flags are withdrawn, so later calls refuse to use the tables until a new segmentation
    // has been made.
    bSegmented = 0;
    bSolved = 0;
    KyrMessageBox("Invalid segmentation tables: " + reason +
                  "\r\nThe grounding system must be segmented again.");
    return 0;
}

// Inverts the group admittances, then expresses the voltage of each inner group by the terminal
// voltages. Inner groups take no outside current, so 0 = G21·Vt + G22·Vi, which gives Vi =
// −G22⁻¹·G21·Vt.
int M139Slvr::ComputeGroundGroupMatrix() {
    ComputeGroupAdmittanceMatrix();
    const int g = nGndGroups;
    // A group that passes no current to earth has nothing but zeros in its row, which makes the
    // matrix singular; this is the case the message describes.
    if (!CroutInvert(GrGrpAdmittance, GrGrpImpedance, g)) {
        if (!StopRequested())
            KyrMessageBox("ERROR IN GROUNDING SYSTEM ANALYSIS\r\n" + HostTitleLine(pHost) +
                          "\r\nGrounding system contains groups of conductors with no path to ground.\r\n"
                          "These conductors may be above earth or insulated.\r\n"
                          "If this configuration is intentional, use Ground Model Option C\r\n");
        return 0;
    }
    const int inner = std::min(nInnerNodes, static_cast<int>(iInnerToGroup.size()));
    // Without inner nodes there is nothing to eliminate, and the inverse above is the whole
    // result.
    if (inner <= 0)
        return 1;
    double** g22 = NewRealSquareArray(inner);
    for (int a = 0; a < inner; ++a)
        for (int b = 0; b < inner; ++b)
            g22[a][b] = GrGrpAdmittance[iInnerToGroup[static_cast<std::size_t>(a)]]
                                       [iInnerToGroup[static_cast<std::size_t>(b)]];
    // The matrix is factored once, and the loop below then needs just one substitution per
    // terminal.
    if (!CroutFactor(g22, inner, "Ground Group Matrix")) {
        FreeRealArray2D(g22);
        if (!StopRequested())
            KyrMessageBox("ERROR: G22 is singular");
        return 0;
    }
    std::vector<double> rhs(static_cast<std::size_t>(inner)), x(static_cast<std::size_t>(inner));
    const int terminals = std::min(nGndTerminals, static_cast<int>(iTermToGroup.size()));
    for (int t = 0; t < terminals && t < g; ++t) {
        const int group = iTermToGroup[static_cast<std::size_t>(t)];
        for (int k = 0; k < inner; ++k)
            rhs[static_cast<std::size_t>(k)] =
                GrGrpAdmittance[iInnerToGroup[static_cast<std::size_t>(k)]][group];
        CroutSubstitute(g22, x.data(), rhs.data(), inner);
        // The minus sign comes from moving G21·Vt to the other side. With G21 = −2 and G22 = 4, x
        // is −0.5, so the inner group follows the terminal at 0.5 of its voltage.
        for (int k = 0; k < inner; ++k)
            dTermToInnerXfer[k][t] = -x[static_cast<std::size_t>(k)];
    }
    FreeRealArray2D(g22);
    return 1;
}

// Reduces the group matrix to the host's terminals: Y = G11 + G12·T, where T holds the ratios from
// ComputeGroundGroupMatrix. Without a host or a matrix there is nothing to deliver, which counts
// as success.
int M139Slvr::ComputeTerminalAdmittance() {
    if (pHost == nullptr || GrGrpAdmittance == nullptr)
        return 1;
    const int terminals = std::min(nGndTerminals, static_cast<int>(iTermToGroup.size()));
    const int inner = std::min(nInnerNodes, static_cast<int>(iInnerToGroup.size()));
    // One entry more than the ground terminals, to match the host's terminal list, which
    // ComputeGroundVoltageAndCurrent requires to be one longer. The extra row and column stay 0.
    pHost->cSourceCurrent.assign(static_cast<std::size_t>(terminals + 1), Complex());
    pHost->cTerminalAdmittance.assign(static_cast<std::size_t>(terminals + 1),
                                      std::vector<Complex>(static_cast<std::size_t>(terminals + 1)));
    for (int i = 0; i < terminals; ++i) {
        const int gi = iTermToGroup[static_cast<std::size_t>(i)];
        for (int j = 0; j < terminals; ++j) {
            double y = GrGrpAdmittance[gi][iTermToGroup[static_cast<std::size_t>(j)]];
            // Adds the path through each inner group. With G11 = 3, G12 = −2 and a ratio of 0.5
            // the admittance becomes 3 − 1 = 2. If no ratios exist, the direct term stands alone.
            for (int k = 0; k < inner && dTermToInnerXfer != nullptr; ++k)
                y += GrGrpAdmittance[gi][iInnerToGroup[static_cast<std::size_t>(k)]] * dTermToInnerXfer[k][j];
            pHost->cTerminalAdmittance[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = y;
        }
    }
    return 1;
}

namespace {

/// The matrix rows of the earthed segments of each group.
std::vector<std::vector<int>> RowsOfGroups(const M139SlvrState& s, int ends) {
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(std::max(0, s.nGndGroups)));
    for (const CCondSeg& segment : s.vCondSegs) {
        // Centre nodes are numbered after the end nodes, so subtracting the number of end nodes
        // gives the matrix row. A segment without a row of its own falls outside the range and is
        // skipped.
        const int row = segment.iCentreNode - ends;
        if (segment.iPlacement == CCondSeg::kBuried && row >= 0 && row < s.nGndNodes && segment.iGroup >= 0 &&
            segment.iGroup < s.nGndGroups)
            groups[static_cast<std::size_t>(segment.iGroup)].push_back(row);
    }
    return groups;
}

}  // namespace

// Solves the system once per group, with 1 on the rows of that group and 0 on the others.
// ApplyGroupVoltages later scales and adds these solutions, so new voltages need no new solve.
int M139Slvr::ComputeGroupUnitSolutions() {
    const std::vector<std::vector<int>> groups = RowsOfGroups(*this, EndNodeCount());
    const int n = nGndNodes;
    const bool cholesky = pModel != nullptr && pModel->GetOptions().iCholeskySetting != 0;
    static ParallelCost cost;
    // Each task has its own right-hand side and writes only the solution row of its group, while
    // the factored matrix is merely read; this lets the groups run in parallel without locks.
    ParallelFor(cost, nGndGroups, [&](int g) {
        std::vector<double> rhs(static_cast<std::size_t>(n), 0.0);
        for (int row : groups[static_cast<std::size_t>(g)])
            rhs[static_cast<std::size_t>(row)] = 1.0;
        // The substitution has to match the way the matrix was factored, so this option must not
        // change between the factorization and this call.
        if (cholesky)
            CholeskySubstitute(rmat_vdf, rvec_chdiag, n, rhs.data(), GrGrpUnitSolution[g]);
        else
            CroutSubstituteSkipZeros(rmat_vdf, rhs.data(), GrGrpUnitSolution[g], n);
    });
    return 1;
}

// Turns the voltages in cvec_GrpVoltage, which the caller must have set, into the earth current of
// each segment and the total current of each group.
int M139Slvr::ApplyGroupVoltages() {
    const int ends = EndNodeCount();
    for (int g = 0; g < nGndGroups && cvec_GrpCurrent != nullptr; ++g)
        cvec_GrpCurrent[g] = 0.0;
    for (CCondSeg& segment : vCondSegs) {
        const int row = segment.iCentreNode - ends;
        // A segment that is not buried or has no matrix row gives no current to earth. It is set
        // to 0 explicitly so that no value from an earlier call remains.
        if (segment.iPlacement != CCondSeg::kBuried || row < 0 || row >= nGndNodes) {
            segment.cEarthCurrent = 0.0;
            continue;
        }
        // Superposition: the unit solution of each group at this row, multiplied by the voltage of
        // that group.
        Complex current;
        for (int g = 0; g < nGndGroups; ++g)
            current += cvec_GrpVoltage[g] * GrGrpUnitSolution[g][row];
        segment.cEarthCurrent = current;
        if (cvec_SegEarthCurrent != nullptr)
            cvec_SegEarthCurrent[row] = current;
    }
    if (cvec_GrpCurrent != nullptr && GrGrpAdmittance != nullptr)
        for (int g = 0; g < nGndGroups; ++g) {
            // The group current comes from the admittance matrix, not from the segment sums. This
            // gives ComputeGroundVoltageAndCurrent two independent figures to compare.
            Complex current;
            for (int k = 0; k < nGndGroups; ++k)
                current += GrGrpAdmittance[g][k] * cvec_GrpVoltage[k];
            cvec_GrpCurrent[g] = current;
        }
    return 1;
}

// Applies a ready set of relative group voltages, scaled by gpr, to the solved system. With gpr =
// 1000 a relative voltage of 0.8 becomes 800. Returns 0 and changes nothing if there is no
// solution or too few voltages are given.
int M139Slvr::TieGroupsAt(const TiedSolution& tied, double gpr) {
    if (!bSolved || cvec_GrpVoltage == nullptr || GrGrpUnitSolution == nullptr ||
        static_cast<int>(tied.groupVoltage.size()) < nGndGroups)
        return 0;
    for (int g = 0; g < nGndGroups; ++g)
        cvec_GrpVoltage[g] = gpr * tied.groupVoltage[static_cast<std::size_t>(g)];
    ApplyGroupVoltages();
    return pModel == nullptr || !pModel->GetOptions().iEquivalentMode || UpdateEquivalentSegmentCurrents();
}

// Both flags must fall together with the data they stand for; otherwise GroundSolution_A would
// take the freed matrices as solved.
void M139Slvr::DropSolution() {
    FreeAnalysisData();
    ClearSegmentation();
    bSegmented = 0;
    bSolved = 0;
}

// Takes the voltages the host has found for its nodes and derives the terminal currents from them.
// Model 0 then works through the group voltages and unit solutions, the other models through
// stored matrices from terminals to segments.
int M139Slvr::ComputeGroundVoltageAndCurrent() {
    const int model = GetGroundModel();
    if (model < 0 || model > 3) {
        KyrMessageBox("Invalid Ground Model in M139Slvr::ComputeGroundVoltageAndCurrent()");
        return 0;
    }
    if (pHost == nullptr) {
        KyrMessageBox(model == 0 ? "Null pM139 pointer in M139Slvr::ComputeGroundVoltageAndCurrent()"
                                 : "Null pM139 pointer in ComputeGroundVoltageAndCurrent_B()");
        return 0;
    }
    // The host's list has one entry more than there are ground terminals. The loops over the
    // ground terminals below therefore leave out its last entry.
    const int hostTerminals = static_cast<int>(pHost->iTerminalToNode.size());
    if (hostTerminals != nGndTerminals + 1) {
        KyrMessageBox(
            common::CFormat("Inconsistent Ground Solution Data (nGndTerminals=%d, pM139->nd_oterm=%d)",
                            nGndTerminals, hostTerminals));
        return 0;
    }
    // Only model 0 uses the transfer ratios, so the other models may lack them.
    if (model == 0 && dTermToInnerXfer == nullptr) {
        KyrMessageBox("Null pM139 pointer dTermToInnerXfer in M139Slvr::ComputeGroundVoltageAndCurrent()");
        return 0;
    }
    if (!bSegmented || !bSolved || pHost->nSolutions < 1) {
        KyrMessageBox("System solution not available in ComputeGroundVoltageAndCurrent_B()");
        return 0;
    }
    if (!TerminalTablesUsable())
        return 0;
    // The host's terminal voltages from its network solution; a terminal whose node is outside the
    // solution has none.
    pHost->cTerminalVoltage.assign(static_cast<std::size_t>(hostTerminals), Complex());
    for (int t = 0; t < hostTerminals; ++t) {
        const int node = pHost->iTerminalToNode[static_cast<std::size_t>(t)];
        // Both bounds are tested because the node number comes from the host's table; a terminal
        // that fails keeps the 0 assigned above.
        if (node >= 0 && node < static_cast<int>(pHost->cNodeVoltage.size()))
            pHost->cTerminalVoltage[static_cast<std::size_t>(t)] =
                pHost->cNodeVoltage[static_cast<std::size_t>(node)];
    }
    const int terminals = nGndTerminals;
    std::vector<Complex> volts(static_cast<std::size_t>(terminals));
    for (int t = 0; t < terminals; ++t)
        volts[static_cast<std::size_t>(t)] =
            pHost->cTerminalVoltage[static_cast<std::size_t>(t)] * kVoltsPerKilovolt;
    // The admittances may be absent or too small for the present terminals. In that case the
    // terminal currents stay 0 instead of being read out of range.
    const bool admittanceReady =
        static_cast<int>(pHost->cTerminalAdmittance.size()) >= terminals &&
        std::all_of(pHost->cTerminalAdmittance.begin(), pHost->cTerminalAdmittance.end(),
                    [terminals](const auto& row) { return static_cast<int>(row.size()) >= terminals; });
    pHost->cTerminalCurrent.assign(static_cast<std::size_t>(hostTerminals), Complex());
    // Unlike assign, resize keeps the source currents already there and fills up with zeros.
    pHost->cSourceCurrent.resize(static_cast<std::size_t>(hostTerminals));
    for (int i = 0; i < terminals && admittanceReady; ++i) {
        // Each terminal current is Y·V less the source current, with V in volts: a host voltage of
        // 0.5 enters as 500.
        Complex current = -pHost->cSourceCurrent[static_cast<std::size_t>(i)];
        for (int j = 0; j < terminals; ++j)
            current += pHost->cTerminalAdmittance[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
                       volts[static_cast<std::size_t>(j)];
        pHost->cTerminalCurrent[static_cast<std::size_t>(i)] = current;
    }

    if (model == 0) {
        // A group that is neither a terminal nor an inner group is given no voltage below and must
        // not keep one from an earlier call.
        for (int g = 0; g < nGndGroups; ++g)
            cvec_GrpVoltage[g] = 0.0;
        for (int t = 0; t < terminals; ++t)
            cvec_GrpVoltage[iTermToGroup[static_cast<std::size_t>(t)]] = volts[static_cast<std::size_t>(t)];
        // The voltage of an inner group is the sum of the terminal voltages weighted by the
        // transfer ratios, the same relation that reduced the matrix.
        for (int k = 0; k < nInnerNodes && k < static_cast<int>(iInnerToGroup.size()); ++k) {
            Complex v;
            for (int t = 0; t < terminals; ++t)
                v += dTermToInnerXfer[k][t] * volts[static_cast<std::size_t>(t)];
            cvec_GrpVoltage[iInnerToGroup[static_cast<std::size_t>(k)]] = v;
        }
        ApplyGroupVoltages();
        if (pModel->GetOptions().iEquivalentMode && !UpdateEquivalentSegmentCurrents())
            return 0;

        double voltageError = 0.0, voltageScale = 0.0, currentError = 0.0, currentScale = 0.0;
        for (int t = 0; t < terminals; ++t) {
            const int group = iTermToGroup[static_cast<std::size_t>(t)];
            // The two values differ when two terminals belong to the same group but have different
            // voltages, because the last one written has replaced the other.
            voltageError += std::abs(volts[static_cast<std::size_t>(t)] - cvec_GrpVoltage[group]);
            voltageScale += std::abs(volts[static_cast<std::size_t>(t)]);
            // Compares the current from the reduced terminal matrix with that from the full group
            // matrix; with no source currents they should agree but for rounding.
            currentError +=
                std::abs(pHost->cTerminalCurrent[static_cast<std::size_t>(t)] - cvec_GrpCurrent[group]);
            currentScale += std::abs(cvec_GrpCurrent[group]);
        }
        CheckError(" computational voltage error: %.5e\r\nCrit: %.5e", voltageError, voltageScale);
        CheckError(" computational group current error: %.5e\r\nCrit: %.5e", currentError, currentScale);
        // Checks that the segment currents of a group add up to its total. The index gives a start
        // and the next group's start, so the segments of a group must stand together in the table.
        for (int g = 0; g < nGndGroups && g + 1 < static_cast<int>(iFirstSegOfGroup.size()); ++g) {
            Complex sum;
            for (int i = iFirstSegOfGroup[static_cast<std::size_t>(g)];
                 i < iFirstSegOfGroup[static_cast<std::size_t>(g + 1)] && i < vCondSegs.Count(); ++i)
                sum += vCondSegs[i].cEarthCurrent;
            CheckError(" computational ground current error: %.5e\r\nCrit: %.5e",
                       std::abs(sum - cvec_GrpCurrent[g]), std::abs(cvec_GrpCurrent[g]));
        }
        return 1;
    }

    // Models B to D: the terminal currents through the stored terminal impedance give the terminal
    // vector; the stored node and segment matrices map it to the segments.
    std::vector<Complex> x(static_cast<std::size_t>(terminals));
    // Multiplies the terminal impedance matrix by the terminal currents. The matrix is complex for
    // model 3 and real for models 1 and 2, so a real entry is widened first.
    for (int i = 0; i < terminals; ++i)
        for (int j = 0; j < terminals; ++j) {
            const Complex z = model == 3 ? cmat_TermImpedance[i][j] : Complex(rmat_TermImpedance[i][j]);
            x[static_cast<std::size_t>(i)] += z * pHost->cTerminalCurrent[static_cast<std::size_t>(j)];
        }
    // Lets the loops below serve real and complex tables alike; both are indexed by terminal
    // first, then by node or segment.
    auto term = [&](int t, int k, Complex** c, double** r) {
        return model == 3 ? c[t][k] : Complex(r[t][k]);
    };
    const int ends = EndNodeCount();
    for (int k = 0; k < nGndNodes; ++k) {
        // Both sums run over the same terminal vector: the A table gives the earth current of a
        // node and the B table its voltage.
        Complex earth, voltage;
        for (int t = 0; t < terminals; ++t) {
            earth += term(t, k, cmat_TermNodeA, rmat_TermNodeA) * x[static_cast<std::size_t>(t)];
            voltage += term(t, k, cmat_TermNodeB, rmat_TermNodeB) * x[static_cast<std::size_t>(t)];
        }
        cvec_SegEarthCurrent[k] = earth;
        cvec_SegVoltage[k] = voltage;
    }
    // The through currents are stored per segment, not per matrix row, so this loop uses the
    // segment's position, while the earth current is fetched by row.
    for (int s = 0; s < vCondSegs.Count() && s < nSegments; ++s) {
        CCondSeg& segment = vCondSegs[s];
        Complex through;
        for (int t = 0; t < terminals; ++t)
            through += term(t, s, cmat_TermSegment, rmat_TermSegment) * x[static_cast<std::size_t>(t)];
        segment.cThroughCurrent = through;
        const int row = segment.iCentreNode - ends;
        segment.cEarthCurrent = segment.iPlacement == CCondSeg::kBuried && row >= 0 && row < nGndNodes
                                    ? cvec_SegEarthCurrent[row]
                                    : Complex();
    }
    if (pModel->GetOptions().iEquivalentMode && !UpdateEquivalentSegmentCurrents())
        return 0;
    // These models work without group voltages, so the group currents are cleared rather than left
    // from an earlier run.
    for (int g = 0; g < nGndGroups && cvec_GrpCurrent != nullptr; ++g)
        cvec_GrpCurrent[g] = 0.0;
    return 1;
}

// Hands the current of each equivalent segment back to the contributing segments it stands for. It
// relies on the counts from CountContributors matching the present lists.
int M139Slvr::UpdateEquivalentSegmentCurrents() {
    for (CCondSeg& contributing : vContribSegs)
        contributing.cEarthCurrent = 0.0;
    Complex total;
    for (const CCondSeg& segment : vCondSegs) {
        if (segment.vEquivalenced.empty())
            continue;
        // Only segments that have contributors enter the total, because the current of the others
        // is not distributed and would spoil the comparison at the end.
        total += segment.cEarthCurrent;
        double weights = 0.0;
        for (int e : segment.vEquivalenced) {
            const CCondSeg* contributing = vContribSegs.At(e);
            // A count below 1 for a listed segment means that the counts and the lists do not
            // belong together; it would also lead to a division by zero.
            if (contributing == nullptr || contributing->nContributors < 1) {
                KyrMessageBox("Internal Error in M139Slvr::UpdateEquivalentSegmentCurrents()");
                return 0;
            }
            weights += 1.0 / contributing->nContributors;
        }
        // Each contributing segment takes a share inversely proportional to how many equivalent
        // segments stand for it.
        for (int e : segment.vEquivalenced) {
            CCondSeg& contributing = *vContribSegs.At(e);
            // Dividing by the sum of the weights makes the shares add up to the segment's current.
            // For 12 A and contributors with counts 1 and 2 the weights sum to 1.5 and the shares
            // are 8 A and 4 A.
            contributing.cEarthCurrent += segment.cEarthCurrent / (contributing.nContributors * weights);
        }
    }
    Complex distributed;
    for (const CCondSeg& contributing : vContribSegs)
        distributed += contributing.cEarthCurrent;
    const double error = std::abs(total - distributed);
    // The distribution must neither lose nor create current; the tolerance follows the same rule
    // as CheckError, but here exceeding it fails the call.
    if (error > std::max(kCheckTolerance, kCheckTolerance * std::abs(total))) {
        KyrMessageBox(common::CFormat(
            "High Error in Equivalent Segment Current Distribution.\r\nError = %.5f Amperes", error));
        return 0;
    }
    return 1;
}

// Lets each element work out its equivalent diameter before segmentation. There is nothing to do
// when the equivalent mode is off or the segmentation already exists, and both count as success.
int M139Slvr::UpdateEquivalentDiameters() {
    if (pModel == nullptr) {
        KyrMessageBox("Null Pointer pM139Data in M139Slvr::UpdateEquivalentDiameters()");
        return 0;
    }
    if (!pModel->GetOptions().iEquivalentMode)
        return 1;
    if (!pModel->HasGroundData() || !pModel->HasSoilData()) {
        KyrMessageBox("Ground Data not Available in M139Slvr::UpdateEquivalentDiameters()");
        return 0;
    }
    if (bSegmented)
        return 1;
    ClearEquivalentRadiusCache();
    // Progress texts of the solver are turned off so that they do not replace the counter shown in
    // the loop. Both ways out of the loop must turn them on again.
    bShowProgress = 0;
    SpeakStatus("Computing Equivalents", 0);
    const int count = pModel->GetElementCount();
    for (int i = 0; i < count; ++i) {
        SetStatusText(common::CFormat("Computing Equivalent %d of %d", i + 1, count));
        SolverElement* element = pModel->ElementAt(i);
        // A missing element is passed over, while an element that fails ends the whole update.
        if (element != nullptr && !element->UpdateEquivalentDiameter()) {
            SetStatusText("");
            bShowProgress = 1;
            return 0;
        }
    }
    bShowProgress = 1;
    SetStatusText("");
    SpeakStatus("Equivalents Completed", 0);
    return 1;
}

// Makes the full inverse from the factors in rmat_vdf, so the factorization must have been done.
// The memory taken here is kept and used again by later calls.
int M139Slvr::InvertFactoredVdfMatrix() {
    const int n = nGndNodes;
    // The admittance matrix is as large as the VDF matrix and seldom asked for: it is made here.
    if (rmat_gadm == nullptr && n > 0) {
        rmat_gadm.Reset(NewRealSquareArray(n));
        if (rmat_gadm == nullptr)
            return 0;
    }
    if (pModel != nullptr && pModel->GetOptions().iCholeskySetting != 0) {
        // The Cholesky inversion works in place, so it is given a copy; the factors in rmat_vdf
        // remain available for further substitutions.
        for (int i = 0; i < n; ++i)
            std::copy(rmat_vdf[i], rmat_vdf[i] + n, rmat_gadm[i]);
        return CholeskyInvert(rmat_gadm, rvec_chdiag, n, "Ground Admittance Matrix");
    }
    // The Crout routine takes source and destination separately and needs two work vectors, but no
    // copy of the factors.
    std::vector<double> e(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
    return CroutInvertFactored(rmat_vdf, rmat_gadm, e.data(), x.data(), n, "Ground Admittance Matrix");
}

// Either pointer may be null, and so may the owner of a segment; such cases are skipped silently.
void M139Slvr::MarkSegmentOwners(CCondSeg* a, CCondSeg* b) {
    for (CCondSeg* segment : {a, b})
        if (segment != nullptr && segment->pOwner != nullptr)
            segment->pOwner->SetEquivStatus(1);
}

// Writes the m by n pseudo-inverse of the n by m matrix a into b. The content of a is lost,
// because the decomposition leaves its left vectors there. The result is always 1; the number of
// replaced singular values tells how far it can be relied on.
int SvdPseudoInverse(double** a, double** b, int n, int m, int* replaced) {
    double* w = NewRealArray1D(m);
    double** v = NewRealSquareArray(m);
    SvdDecompose(a, w, v, n, m);
    double largest = 0.0;
    for (int k = 0; k < m; ++k)
        largest = std::max(largest, w[k]);
    int count = 0;
    // Dividing by a tiny singular value would swamp the result. With a largest value of 1000 the
    // limit is 1e-6, so 4e-7 is replaced by 1, and that direction then enters with unit weight
    // instead of being left out.
    for (int k = 0; k < m; ++k)
        if (w[k] < kSingularShare * largest) {
            w[k] = 1.0;
            ++count;
        }
    for (int q = 0; q < m; ++q)
        for (int j = 0; j < n; ++j) {
            // Forms V·W⁻¹·Uᵀ entry by entry, with the left vectors read from a and the right ones
            // from v.
            double sum = 0.0;
            for (int k = 0; k < m; ++k)
                sum += v[q][k] * a[j][k] / w[k];
            b[q][j] = sum;
        }
    if (replaced != nullptr)
        *replaced = count;
    FreeRealArray1D(w);
    FreeRealArray2D(v);
    return 1;
}

// Gives the impedance between two terminals, counted from 0. When the answer is false, z is left
// as the caller passed it.
bool M139Slvr::TerminalImpedance(int i, int j, std::complex<double>& z) const {
    if (i < 0 || j < 0 || i >= nGndTerminals || j >= nGndTerminals)
        return false;
    switch (GetGroundModel()) {
        // Models 1 and 2 share the real matrix, and its entry becomes a complex number with no
        // imaginary part. Model 0 falls to the default branch, since this function reads no
        // impedance for it.
        case 1:
        case 2:
            if (rmat_TermImpedance == nullptr)
                return false;
            z = rmat_TermImpedance[i][j];
            return true;
        case 3:
            if (cmat_TermImpedance == nullptr)
                return false;
            z = cmat_TermImpedance[i][j];
            return true;
        default:
            return false;
    }
}
