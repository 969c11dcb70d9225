// The table of each measurement method: the probe layout and steps of its forward model, its
// formulas and the texts of its clipboard table and debug dump, side by side. The steps they
// configure are in csoilmethodsteps.cpp; each method's own steps in its file.

#include <algorithm>
#include <cmath>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "soil/csoil.h"
#include "soil/soilmethod.h"
#include "solver/soilmodel.h"

// ---- Wenner: four probes in a line at equal spacing. ----

namespace wenner {

/// Spacings closer than this and probe lengths closer than kEqualLength share one evaluation.
constexpr double kEqualSpacing = 0.1;
// In metres like the spacing, so lengths less than a centimetre apart count as equal.
constexpr double kEqualLength = 0.01;

double Kernel(const SoilModel& soil, const CSoilMeasurement& m) {
    return soil.WennerSoilKernel(m.dSpacing);
}

// Neighbouring probes are one spacing apart and no pair is closer, so the spacing itself is the
// nearest distance.
double Spacing(const CSoilMeasurement& m) {
    return m.dSpacing;
}

double Factor(const CSoilMeasurement& m) {
    return m.Wenner_GeometricFactor(0);
}

// Both differences must be strictly below their limits. The relation does not chain: spacings of
// 10.00, 10.06 and 10.12 m match pairwise in sequence, but the first and last do not, so a
// grouping depends on which record the others are compared with.
bool SharesEvaluation(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return std::fabs(a.dSpacing - b.dSpacing) < kEqualSpacing &&
           std::fabs(a.dLength - b.dLength) < kEqualLength;
}

// Prints the raw readings, not the corrected ones the fit uses. Spacing goes out in feet and probe
// length in inches, as the heading says: 5 m and 0.3 m appear as 16.40 and 11.81. The widths of 13
// match the dashes of the heading, so change both together.
std::string ClipboardRow(const CSoilMeasurement& m) {
    return common::CFormat("  %13.2f  %13.2f  %13.5f  %13.5f\n", m.dSpacing * kFeetPerMetre,
                           m.dLength * kInchesPerMetre, m.dRawOhms, m.dRawRho);
}

// The values follow the column order of szDebugHeading, with the length left in metres.
std::string DebugRow(const CSoilMeasurement& m) {
    return common::CFormat("  %12.5f %12.5f %12.5f %12.5f   %12.5f  %12.5f %8d \n", m.dSoilMeasOhms,
                           m.dSoilMeasRho, m.dLength, m.dSoilMeasLog, m.dSoilModelOhms, m.dSoilModelLog,
                           m.iEqualMeas);
}

}  // namespace wenner

const SoilMethod kWennerMethod{
    .nSegmentsPerProbe = 5,
    .nGroups = 4,
    .pInitState = &CSoil::Wenner_InitState,
    .pBuildPairClasses = &CSoil::Wenner_BuildPairClasses,
    .pPlaceProbeSegments = &CSoil::Wenner_PlaceProbeSegments,
    .pKernel = wenner::Kernel,
    .pNearestDistance = wenner::Spacing,
    .pFactor = wenner::Factor,
    .pSharesEvaluation = wenner::SharesEvaluation,
    .szClipboardTitle = "Wenner Data",
    .szClipboardHeading =
        "                                           Apparent\n"
        "Sample  Probe Spacing   Probe Length     Resistance    Resistivity\n"
        "Number         (feet)       (inches)         (Ohms)     Ohm-Meters\n"
        "------  -------------  -------------  -------------  -------------\n",
    .pClipboardRow = wenner::ClipboardRow,
    .szDebugRatioLabel = "Max Soil resistivity ratio:\t\t\t\t",
    .szDebugHeading =
        "\n"
        " dSoilMeasOhms dSoilMeasRho Probe Length dSoilMeasLog dSoilModelOhms dSoilModelLog iEqualMeas\n"
        "  ------------ ------------ ------------ ------------ --------------  ------------ ----------\n",
    .pDebugRow = wenner::DebugRow,
    .szDebugBeforeSegments = "\n",
    .szDebugSegmentsHeading =
        "        length     diameter     center-x      center-y       center-z\n"
        "  ------------ ------------ ------------   ------------  ------------\n",
    .szDebugBeforeGroups = "\n",
    .szDebugGroupsHeading =
        "      i vSoilSegmentGroup[i] vSoilSegmentGroup[i+1]\n"
        "  ----- ------------ --------------\n",
    .szDebugStateHeading =
        "\n"
        "      i dSoilState[i] dSoilStateMin[i] dSoilStateMax[i] dSoilDState[i]\n"
        "  ----- ------------- ---------------- ---------------- --------------\n",
};

// ---- Schlumberger-Palmer: current electrodes at ±s/2, potential probes at ±a/2. ----

namespace schlumberger {

/// Spacings within this (bounds included) and probe lengths within kEqualLength share one
/// evaluation.
constexpr double kEqualSpacing = 0.1;
// Compared with "<=", unlike the Wenner limit of the same size.
constexpr double kEqualLength = 0.01;

// The potential spacing goes first and the current spacing second. Both are plain doubles, so the
// compiler would not notice a swap.
double Kernel(const SoilModel& soil, const CSoilMeasurement& m) {
    return soil.SchlumbergerSoilKernel(m.dSpacing, m.dCurrentSpacing);
}

/// The smaller of the potential probes' spacing and their distance to a current electrode.
double NearestDistance(const CSoilMeasurement& m) {
    // The gap at each end is half of what the current spacing leaves over. Spacings of 2 and 20 m
    // give min(2, 9) = 2, while 10 and 16 m give min(10, 3) = 3. The result is positive only while
    // the potential spacing is above zero and below the current spacing.
    return std::min(m.dSpacing, (m.dCurrentSpacing - m.dSpacing) / 2.0);
}

double Factor(const CSoilMeasurement& m) {
    return m.Schlumberger_GeometricFactor(0);
}

// All three quantities must agree: two soundings with the same current electrodes but potential
// spacings of 1.0 and 1.5 m are evaluated separately.
bool SharesEvaluation(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return std::fabs(a.dCurrentSpacing - b.dCurrentSpacing) <= kEqualSpacing &&
           std::fabs(a.dSpacing - b.dSpacing) <= kEqualSpacing &&
           std::fabs(a.dLength - b.dLength) <= kEqualLength;
}

// The current spacing comes first here, the reverse of the kernel's argument order, because the
// heading lists the current probe before the voltage probe. The probe length has no column.
std::string ClipboardRow(const CSoilMeasurement& m) {
    return common::CFormat("  %13.2f  %13.2f  %13.5f  %13.5f\n", m.dCurrentSpacing * kFeetPerMetre,
                           m.dSpacing * kFeetPerMetre, m.dRawOhms, m.dRawRho);
}

// One column fewer than the Wenner row, since the probe length is not dumped; the format and
// szDebugHeading have to change together.
std::string DebugRow(const CSoilMeasurement& m) {
    return common::CFormat("  %12.5f %12.5f %12.5f   %12.5f  %12.5f %8d \n", m.dSoilMeasOhms, m.dSoilMeasRho,
                           m.dSoilMeasLog, m.dSoilModelOhms, m.dSoilModelLog, m.iEqualMeas);
}

}  // namespace schlumberger

// Uses the Wenner counts of segments and groups with its own steps. Its clipboard texts also serve
// the instrument's records, so a change to the title, heading or row shows up in both methods.
const SoilMethod kSchlumbergerMethod{
    .nSegmentsPerProbe = 5,
    .nGroups = 4,
    .pInitState = &CSoil::Schlumberger_InitState,
    .pBuildPairClasses = &CSoil::Schlumberger_BuildPairClasses,
    .pPlaceProbeSegments = &CSoil::Schlumberger_PlaceProbeSegments,
    .pKernel = schlumberger::Kernel,
    .pNearestDistance = schlumberger::NearestDistance,
    .pFactor = schlumberger::Factor,
    .pSharesEvaluation = schlumberger::SharesEvaluation,
    .szClipboardTitle = "Schlumberger-Palmer Data",
    .szClipboardHeading =
        "                                                          Apparent\n"
        "Sample  Current Probe  Voltage Probe     Resistance    Resistivity\n"
        "Number   Spacing (ft)   Spacing (ft)         (Ohms)     Ohm-Meters\n"
        "------  -------------  -------------  -------------  -------------\n",
    .pClipboardRow = schlumberger::ClipboardRow,
    .szDebugRatioLabel = "Max Soil resistivity ratio:\t\t\t",
    .szDebugHeading =
        "\n"
        " dSoilMeasOhms dSoilMeasRho dSoilMeasLog dSoilModelOhms dSoilModelLog iEqualMeas\n"
        "  ------------ ------------ ------------   ------------  ------------ --------\n",
    .pDebugRow = schlumberger::DebugRow,
    .szDebugBeforeSegments = "\n",
    .szDebugSegmentsHeading = "",
    .szDebugBeforeGroups = "",
    .szDebugGroupsHeading = "",
    .szDebugStateHeading = "",
};

// ---- Driven rod: one rod measured at each depth it is driven to. ----

namespace drivenrod {

/// Rod lengths closer than this share one evaluation.
constexpr double kEqualRodLength = 0.05;

// Takes no argument, unlike the Wenner and Schlumberger factors, which is why the table holds
// plain functions of one signature instead of pointers to the member functions.
double Factor(const CSoilMeasurement& m) {
    return m.DrivenRod_GeometricFactor();
}

// Length alone decides, so records that differ in rod diameter still match. Lengths of 3.00 and
// 3.04 m share an evaluation; 3.00 and 3.06 m do not.
bool SharesEvaluation(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return std::fabs(a.dLength - b.dLength) < kEqualRodLength;
}

// Here the length is the depth in contact with the soil and is printed in feet, where the Wenner
// table gives its probe length in inches.
std::string ClipboardRow(const CSoilMeasurement& m) {
    return common::CFormat("  %13.2f  %13.5f  %13.5f\n", m.dLength * kFeetPerMetre, m.dRawOhms, m.dRawRho);
}

// Ends with iDrvMesSeg, an extra column that the other methods' rows do not have.
std::string DebugRow(const CSoilMeasurement& m) {
    return common::CFormat("  %12.5f %12.5f %12.5f %12.5f %12.5f %10d %10d \n", m.dSoilMeasOhms,
                           m.dSoilMeasRho, m.dSoilMeasLog, m.dSoilModelOhms, m.dSoilModelLog, m.iEqualMeas,
                           m.iDrvMesSeg);
}

}  // namespace drivenrod

// The four null steps mean that code working through this table must test them before the call:
// calling through a null function or member pointer is undefined. The factor and the sharing test
// are present, as they are for each of the four methods.
const SoilMethod kDrivenRodMethod{
    .nSegmentsPerProbe = 3,
    .nGroups = 3,
    .pInitState = &CSoil::DrivenRod_InitState,
    .pBuildPairClasses = nullptr,
    .pPlaceProbeSegments = nullptr,
    .pKernel = nullptr,
    .pNearestDistance = nullptr,
    .pFactor = drivenrod::Factor,
    .pSharesEvaluation = drivenrod::SharesEvaluation,
    .szClipboardTitle = "Driven Rod Data",
    .szClipboardHeading =
        "           Rod Length                      Apparent\n"
        "Sample     in Contact     Resistance    Resistivity\n"
        "Number  with Soil(ft)         (Ohms)     Ohm-Meters\n"
        "------  -------------  -------------  -------------\n",
    .pClipboardRow = drivenrod::ClipboardRow,
    .szDebugRatioLabel = "Max Soil resistivity ratio:\t\t\t",
    .szDebugHeading =
        "\n"
        " dSoilMeasOhms dSoilMeasRho dSoilMeasLog dSoilMdlOhms dSoilModlLog iEqualMeas iDrvMesSeg\n"
        "  ------------ ------------ ------------ ------------ ------------ ---------- ----------\n",
    .pDebugRow = drivenrod::DebugRow,
    .szDebugBeforeSegments = "\n",
    .szDebugSegmentsHeading = "        length     diameter     center-x       center-y      center-z\n",
    .szDebugBeforeGroups = "",
    .szDebugGroupsHeading = "",
    .szDebugStateHeading = "",
};

// ---- The instrument's arrangement: two current electrodes and a probe anywhere in plan. ----

namespace gsim {

/// Measurements whose four distances agree within this (metres) and lengths within kEqualLength
/// share one model evaluation.
constexpr double kEqualDistance = 0.1;
// Tighter than the distance limit by a factor of ten.
constexpr double kEqualLength = 0.01;

double Factor(const CSoilMeasurement& m) {
    return m.GSIM_GeometricFactor();
}

// Only distances and length are compared, not positions. An arrangement moved or turned in plan
// keeps its four distances, and over horizontal layers these fix the result, so both can share.
// Each distance is compared with its namesake: the same four values in other roles do not match.
bool SharesEvaluation(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return std::fabs(a.dC1V1 - b.dC1V1) <= kEqualDistance && std::fabs(a.dC1V2 - b.dC1V2) <= kEqualDistance &&
           std::fabs(a.dC2V1 - b.dC2V1) <= kEqualDistance && std::fabs(a.dC2V2 - b.dC2V2) <= kEqualDistance &&
           std::fabs(a.dLength - b.dLength) <= kEqualLength;
}

// The order is C1V1, C1V2, C2V1, C2V2. Each value belongs to one pair of points, so exchanging two
// of them would describe another arrangement.
double Kernel(const SoilModel& soil, const CSoilMeasurement& m) {
    return soil.FourProbeSoilKernel(m.dC1V1, m.dC1V2, m.dC2V1, m.dC2V2);
}

// The separations dSpacing and dCurrentSpacing play no part here: distances of 12, 4, 9 and 15 m
// give 4, however close the remaining points are.
double NearestDistance(const CSoilMeasurement& m) {
    return std::min({m.dC1V1, m.dC1V2, m.dC2V1, m.dC2V2});
}

/// Two lines a record: positions, separations and distances in feet, X over Y.
std::string DebugRow(const CSoilMeasurement& m) {
    using common::CFormat;
    // Applied to positions, separations and distances only; resistances and resistivities are
    // printed as stored.
    const double ft = kFeetPerMetre;
    // The first line carries the raw readings and ends with the evaluation index, the second the
    // corrected readings and the model resistance. The two heading lines are stacked in the same
    // way, so a column moved in one line has to move in its heading too.
    return CFormat("  %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %12.3f %12.3f %d\n", m.dC1x * ft, m.dC2x * ft,
                   m.dPx * ft, m.dCurrentSpacing * ft, m.dC1V1 * ft, m.dC2V1 * ft, m.dRawOhms, m.dRawRho,
                   m.iEqualMeas) +
           CFormat("  %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %12.3f %12.3f %12.3f\n", m.dC1y * ft, m.dC2y * ft,
                   m.dPy * ft, m.dSpacing * ft, m.dC1V2 * ft, m.dC2V2 * ft, m.dSoilMeasOhms, m.dSoilMeasRho,
                   m.dSoilModelOhms);
}

}  // namespace gsim

// The null clipboard members must not be used through this table, although the kernel and
// placement steps are all set. Unlike the driven rod, which also has 3 segments per probe, this
// method therefore runs through the shared pair-class and placement steps.
const SoilMethod kGsimMethod{
    .nSegmentsPerProbe = 3,
    .nGroups = 4,
    .pInitState = &CSoil::GSIM_InitState,
    .pBuildPairClasses = &CSoil::GSIM_BuildPairClasses,
    .pPlaceProbeSegments = &CSoil::GSIM_PlaceProbeSegments,
    .pKernel = gsim::Kernel,
    .pNearestDistance = gsim::NearestDistance,
    .pFactor = gsim::Factor,
    .pSharesEvaluation = gsim::SharesEvaluation,
    // The records are copied as their Schlumberger-Palmer reduction (kSchlumbergerMethod's table).
    .szClipboardTitle = nullptr,
    .szClipboardHeading = nullptr,
    .pClipboardRow = nullptr,
    .szDebugRatioLabel = "Max Soil resistivity ratio:\t\t\t",
    .szDebugHeading =
        "    Cur-1 Cur2(ft) VPrb(ft)  Cur-Sep C1V1(ft) C2V1(ft)     Raw Ohms      Raw Rho        index\n"
        "  X/Y(ft)  X/Y(ft)  X/Y(ft)  Vol-Sep C1V2(ft) C2V2(ft)    Meas Ohms     Meas Rho   Model Ohms\n",
    .pDebugRow = gsim::DebugRow,
    .szDebugBeforeSegments = "",
    .szDebugSegmentsHeading = "",
    .szDebugBeforeGroups = "",
    .szDebugGroupsHeading = "",
    .szDebugStateHeading = "",
};

// The result points to a constant that lives as long as the program and is not to be freed. Code 3
// is not assigned and gives null, as do the 0 and -1 that SrdMethodOf can return, so callers have
// to check before using it.
const SoilMethod* SoilMethodOfDataCode(int code) {
    switch (code) {
        case 1:
            return &kWennerMethod;
        case 2:
            return &kDrivenRodMethod;
        case 4:
            return &kSchlumbergerMethod;
        case 5:
            return &kGsimMethod;
        default:
            return nullptr;
    }
}
