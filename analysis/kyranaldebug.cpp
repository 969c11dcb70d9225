/*
 * Prints the probe, state, frequency and grid values of the analysis as fixed-width tables, with
 * helpers for the parts that several listings share. The grid listings give each state three
 * levels, one step below the centre, at it and one step above, and look up the value of a point in
 * dSoilGridTable through a base-3 index. The step is either a tenth of the state's range or the
 * soil model's own dSoilStep. The listings hand no results to each other, so their order is free,
 * but the analysis must have filled the members they show. Each listing method returns 1.
 */
#include <string>

#include "analysis/kyranal.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/messagebox.h"
#include "instrument/kyrdaq.h"

// Diagnostic listings of the analysis state. Every line is formatted into sAnalysisText and handed
// to the debug output; the results of the analysis never depend on them.

void KyrAnal::DebugLine(const std::string& line) {
    // Each call overwrites the buffer, so it holds the latest line and not the whole listing.
    sAnalysisText = line;
    DebugWrite(sAnalysisText);
}

// Turns grid levels into a table position, reading them as base-3 digits with index[0] the lowest.
// With three states, levels 2, 1, 0 give 2 + 1 * 3 + 0 * 9 = 5. A level outside 0 to 2 returns 0
// and leaves *ip untouched; a position beyond the table also returns 0 but has already been
// written to *ip. Callers must therefore test the result before using *ip.
int KyrAnal::RetrieveObjectiveFunPointer(const int* index, int* ip) const {
    int value = 0, power = 1;
    for (int d = 0; d < nGrStates && d < 6; ++d, power *= 3) {
        if (index[d] < 0 || index[d] > 2)
            return 0;
        value += index[d] * power;
    }
    *ip = value;
    return value >= 0 && value < kSoilGridTable ? 1 : 0;
}

// Both arrays need an entry for each state up to nGrStates, capped at kStateCapacity. The limits
// come from dGrStateLower and dGrStateUpper even when the caller passes the soil state.
void KyrAnal::DebugStateTable(const double* state, const double* step) {
    DebugLine(" state  state valu   low limit  high limit  allow step\n");
    DebugLine(" -----  ----------  ----------  ----------  ----------\n");
    for (int k = 0; k < nGrStates && k < kStateCapacity; ++k)
        DebugLine(common::CFormat(" %5d %10.3f %10.3f %10.3f %10.3f\n", k, state[k], dGrStateLower[k],
                                  dGrStateUpper[k], step[k]));
}

// Probes count from 1 here, while the ieq columns of the other tables count from 0.
void KyrAnal::DebugProbeCounts() {
    DebugLine(common::CFormat(" number of probes: %d\n", nProbes));
    DebugLine(common::CFormat(" total active probes: %d\n", nActiveProbes));
    for (int j = 0; j < kProbes; ++j)
        DebugLine(common::CFormat(" probe %d active: %d\n", j + 1, iProbeActive[j]));
}

int KyrAnal::DebugKyrAnalysis001() {
    const MeasurementModelResult& s = measurementModel;
    for (int k = 0; k < 2; ++k)
        DebugLine("Start report in routine DebugKyrAnalysis001\n");
    DebugLine(common::CFormat(" performance index: %.2f\n", dPerformanceIndex));
    DebugLine(common::CFormat(" number of valid data: %d\n", nValidData));
    DebugLine(common::CFormat(" degrees of freedom: %d\n", nDegreesOfFreedom));
    DebugProbeCounts();
    DebugLine(common::CFormat(" variable: dTestGrdResAppar %.3f\n", s.dTestGrdResAppar));
    DebugLine(common::CFormat(" variable: dApparentGridRes  %.3f\n", s.dApparentGridRes));
    DebugLine(common::CFormat(" variable: dTestGrgResFree    %.3f\n", s.dTestGrgResFree));
    DebugLine(common::CFormat(" variable: dCRetProbeFactor %.3f\n", s.dCRetProbeFactor));
    // Sized by kProbes, so raising that constant without adding names would leave null pointers
    // for the %s below.
    static constexpr const char* kNames[kProbes] = {"1y", "2y", "3y", "1b", "2b", "3b"};
    for (int j = 0; j < kProbes; ++j)
        DebugLine(common::CFormat("probe %s, active,performance: %d %.6f\n", kNames[j], iProbeActive[j],
                                  dProbeFitError[j]));
    // The allowed step of a state is a fixed part of its range.
    std::array<double, kStateCapacity> allowed{};
    // Limits of 10 and 500, for example, allow a step of 49.
    for (int k = 0; k < kStateCapacity; ++k)
        allowed[k] = 0.1 * (dGrStateUpper[k] - dGrStateLower[k]);
    DebugStateTable(dGrState.data(), allowed.data());
    DebugLine(common::CFormat(" number of reduced data:\t%d\n", nFreqSamples));
    DebugLine(common::CFormat(" frequency step:\t\t\t%.5f\n", dFreqStep));
    DebugLine(common::CFormat(" rho_var:\t\t\t\t\t%.5f\n", rho_var));
    DebugLine(" ieq active    prb_wr    prb_wi pseudo_ge pseudo_ce pseudo_cg\n");
    DebugLine(" --- ------ --------- --------- --------- --------- ---------\n");
    for (int j = 0; j < kProbes; ++j)
        DebugLine(common::CFormat(" %3d %6d %9.4f %9.4f %9.4f %9.4f %9.4f\n", j, iProbeActive[j], prb_wr[j],
                                  prb_wi[j], s.pseudo_ge[j], s.pseudo_ce[j], s.pseudo_cg[j]));
    return 1;
}

// Lists the same model twice, first against the values from XferRed and then against pProbeMeasZ,
// with one row per probe and frequency sample.
int KyrAnal::DebugKyrAnalysis002() {
    for (int k = 0; k < 2; ++k)
        DebugLine("Start report in routine DebugKyrAnalysis002\n");
    // The caller passes the measured value as a function of probe and sample, so one table layout
    // serves both sources.
    const auto block = [this](const char* header, auto measured) {
        for (int j = 0; j < kProbes; ++j) {
            DebugLine(common::CFormat(" report for probe #: %d\n", j));
            DebugLine(header);
            DebugLine(" --- --- ------ -------- -------- -------- -------- ---------\n");
            for (int i = 0; i < nFreqSamples; ++i) {
                // The columns headed realModl and imagModl print d, the measured value minus the
                // model, so a perfect fit shows zeros there.
                const Complex m = measured(j, i), d = m - pProbeModelZ[j][i];
                DebugLine(common::CFormat(" %3d %3d %6.2f %8.4f %8.5f %8.4f %8.5f %9.5f\n", j, i,
                                          i * dFreqStep, m.real(), m.imag(), d.real(), d.imag(),
                                          pProbeCoherence[j][i]));
            }
        }
    };
    DebugLine("report of reduced measurements/model, cXferRed\n");
    block(" ieq ifr freque realMear imagMear realModl imagModl Coherence\n",
          [this](int j, int i) { return XferRed(j, i); });
    DebugLine("report of reduced measurements/model, wgdata\n");
    block(" ieq ifr freque realMeag imagMeag realModl imagModl Coherence\n",
          [this](int j, int i) { return pProbeMeasZ[j][i]; });
    return 1;
}

// Titles and rule must bring their own line ends, since DebugLine adds none.
void KyrAnal::GridListingHeading(const char* routine, int states, const char* titles, const char* rule) {
    DebugLine(std::string("Start report in routine ") + routine + "\n");
    // The printed 1 is the middle level, at which the offset (level - 1) * step is zero.
    for (int d = 0; d < states; ++d)
        DebugLine(common::CFormat("value of pointer   iparst[%d]: %d\n", d, 1));
    DebugLine("--------------------Report of pi values at vertices--------------------\n");
    DebugLine(std::string(71, '-') + "\n");
    DebugLine(titles);
    DebugLine(rule);
}

// Lists all six-state combinations around dGrState, whatever nGrStates is; the states beyond that
// count change the printed rows but not the table position.
int KyrAnal::DebugKyrAnalysisPsix003() {
    std::array<double, kStateCapacity> allowed{};
    for (int k = 0; k < kStateCapacity; ++k)
        allowed[k] = 0.1 * (dGrStateUpper[k] - dGrStateLower[k]);
    GridListingHeading(
        "DebugKyrAnalysisPsix003", 6,
        "  ip   i-j-k/par  state 0  state 1  state 2  state 3  state 4  state 5 perfrm index\n",
        "---- - - - - - - -------- -------- -------- -------- -------- -------- ------------\n");
    int index[6] = {};
    // 729 is 3 to the power 6, one row for each combination of three levels in six states.
    for (int point = 0; point < 729; ++point) {
        // The digits are filled from the end, so index[5] changes fastest. Point 5 is 12 in base
        // 3, which gives index[4] = 1 and index[5] = 2.
        for (int d = 0, rest = point; d < 6; ++d, rest /= 3)
            index[5 - d] = rest % 3;
        double state[6];
        for (int a = 0; a < 6; ++a)
            state[a] = dGrState[a] + (index[a] - 1) * allowed[a];
        int ip = 0;
        // The table position weights the digits the other way round, with index[0] lowest. With
        // six states, point 5 becomes 1 * 81 + 2 * 243 = 567, so the ip column does not rise row
        // by row. With fewer states several rows share one ip and repeat its value.
        for (int d = 0, power = 1; d < nGrStates && d < 6; ++d, power *= 3)
            ip += index[d] * power;
        // A position outside the table prints 0 instead of reading past its end.
        const double value = ip >= 0 && ip < kSoilGridTable ? dSoilGridTable[ip] : 0.0;
        DebugLine(common::CFormat(" %3d %1d %1d %1d %1d %1d %1d %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %12.5f\n",
                                  ip, index[0], index[1], index[2], index[3], index[4], index[5], state[0],
                                  state[1], state[2], state[3], state[4], state[5], value));
    }
    return 1;
}

// Lists the 27 points around the centre; centre and step must each hold three values.
int KyrAnal::ThreeStateGridListing(const double* centre, const double* step) {
    GridListingHeading("DebugKyrAnalysisPthree003", 3, "  ip i-j-k  state 0  state 1  state 2 perfrm index\n",
                       "---- - - - -------- -------- -------- ------------\n");
    for (int g0 = 0; g0 < 3; ++g0)
        for (int g1 = 0; g1 < 3; ++g1)
            for (int g2 = 0; g2 < 3; ++g2) {
                // Six entries are needed although three vary, because RetrieveObjectiveFunPointer
                // reads up to six when nGrStates is larger. The zeros add nothing to the position.
                const int index[6] = {g0, g1, g2, 0, 0, 0};
                int ip = 0;
                // Falling back to entry 0 keeps the lookup below inside the table. The listing
                // goes on, so the message can appear once for each failing point.
                if (!RetrieveObjectiveFunPointer(index, &ip)) {
                    KyrMessageBox("Failed in routine: RetrieveObjectiveFunPointer");
                    ip = 0;
                }
                DebugLine(common::CFormat(" %3d %1d %1d %1d %8.3f %8.3f %8.3f %12.5f\n", ip, g0, g1, g2,
                                          centre[0] + (g0 - 1) * step[0], centre[1] + (g1 - 1) * step[1],
                                          centre[2] + (g2 - 1) * step[2], dSoilGridTable[ip]));
            }
    return 1;
}

// Takes the centre and the step that belong to the soil model.
int KyrAnal::DebugKyrAnalysisPthree003() {
    return ThreeStateGridListing(dSoilState.data(), dSoilStep.data());
}

// Centres the grid on the ground state with a tenth of each range as step; the values printed
// still come from dSoilGridTable.
int KyrAnal::DebugKyrAnalysisPthree003States() {
    std::array<double, 3> allowed{};
    for (int k = 0; k < 3; ++k)
        allowed[k] = 0.1 * (dGrStateUpper[k] - dGrStateLower[k]);
    return ThreeStateGridListing(dGrState.data(), allowed.data());
}

int KyrAnal::DebugKyrAnalysisCoherence() {
    DebugLine(common::CFormat("value of ntpwrk,nedata: %4d %4d\n", pKyrDaq != nullptr ? pKyrDaq->nBins : 0,
                              nFreqSamples));
    DebugLine("Report of Full Coherence Array\n");
    DebugLine("Report of Reduced Coherence Array\n");
    // The row format is written out for six probes, so a change of kProbes has to be carried into
    // it by hand.
    for (int i = 0; i < nFreqSamples; ++i)
        DebugLine(common::CFormat("RedCoherence: %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f\n",
                                  pProbeCoherence[0][i], pProbeCoherence[1][i], pProbeCoherence[2][i],
                                  pProbeCoherence[3][i], pProbeCoherence[4][i], pProbeCoherence[5][i]));
    return 1;
}

int KyrAnal::DebugKyrAnalysisSoil001() {
    DebugLine("\n\n------------------------------------DebugKyrAnalysisSoil001\n");
    DebugLine(common::CFormat(" performance index: %.2f\n", dSoilObjective));
    DebugLine(common::CFormat(" degrees of freedom: %d\n", nDegreesOfFreedom));
    DebugProbeCounts();
    DebugLine(common::CFormat(" number of reduced data:\t%d\n", nFreqSamples));
    DebugLine(common::CFormat(" frequency step:\t\t\t%.5f\n", dFreqStep));
    DebugLine(common::CFormat(" rho_var:\t\t\t\t\t%.5f\n", rho_var));
    DebugLine("\n");
    // The soil state and step are shown against the limits of the ground state, which
    // DebugStateTable reads itself.
    DebugStateTable(dSoilState.data(), dSoilStep.data());
    DebugLine("\n");
    DebugLine(" ieq active dSoilWeightKYR\n");
    DebugLine(" --- ------ --------------\n");
    for (int j = 0; j < kProbes; ++j)
        DebugLine(common::CFormat(" %3d %6d %14.7f\n", j, iProbeActive[j], dSoilWeightKYR[j]));
    DebugLine("\n");
    return 1;
}
