// The driven-rod method: one rod driven deeper step by step, its resistance measured at each depth
// against a current return electrode with a separate voltage probe. The arrangement is segmented
// once to the greatest depth for each trial soil, and every rod length is modelled from the leading
// block of the same VDF matrix.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "numeric/crout.h"
#include "numeric/rawarrays.h"
#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

/// Depth points closer than this are one point; interfaces this close to a point move it.
constexpr double kPointTolerance = 0.01;
/// A rod segment whose bottom lies this close to a measurement's rod length ends that measurement.
constexpr double kBottomTolerance = 0.011;
// Resistance per metre of conductor, the same for the driven rod and both auxiliary electrodes
// whatever their diameter.
constexpr double kProbeResistancePerMetre = 0.0001728;
/// Three-layer fits need rod lengths spanning at least this (metres).
constexpr double kMinDepthRange = 1.0;

// Written as a negated inside test so that a NaN, which fails both comparisons, counts as out of
// range.
bool OutOfRange(double value, double low, double high) {
    return !(value >= low && value <= high);
}

/// One vertical segment about (x, y, centre z) of the given length and diameter.
CCondSeg* VerticalSegment(SolverModel* model, M139Slvr* solver, double x, double y, double centreZ,
                          double length, double diameter) {
    // The caller owns the returned segment; DrivenSegmentation puts it straight into
    // vSoilSegments. The centre z is negative below ground, and the ends are set last, once centre
    // and length are known.
    auto* segment = new CCondSeg(model, solver);
    segment->dDiameter = diameter;
    segment->dResistancePerLength = kProbeResistancePerMetre;
    segment->iPlacement = CCondSeg::kBuried;
    segment->ptCentre.Set(x, y, centreZ);
    segment->dLength = length;
    segment->SetVerticalFromCentre();
    return segment;
}

}  // namespace

// Gathers the faults into one text, shows them together and returns 0, or returns 1 with sSoilText
// untouched. The tests of the single measurements run when perMeasurement is 1; the settings and
// electrodes are tested on each call.
int CSoil::DrivenRod_SoilDataChecks(int perMeasurement) {
    using common::CFormat;
    std::string text;
    if (!(dAnalysisFrequency > 0.0))
        text += " - Invalid Meter Operating Frequency\r\n";
    if (OutOfRange(dDrivenRod[3], 0.001, 1.0))
        text += " - Invalid Driven Rod Diameter\r\n";
    if (OutOfRange(dDrivenVoltageProbe[3], 0.001, 1.0))
        text += " - Invalid Voltage Probe Diameter\r\n";
    if (OutOfRange(dDrivenCurrentReturn[3], 0.001, 1.0))
        text += " - Invalid Current Return Electrode Diameter\r\n";
    if (OutOfRange(dDrivenVoltageProbe[2], 0.001, 1000.0))
        text += " - Invalid Voltage Probe Length\r\n";
    if (OutOfRange(dDrivenCurrentReturn[2], 0.001, 1000.0))
        text += " - Invalid Current Return Electrode Length\r\n";
    // Each electrode array holds x, y, length and diameter in that order, in metres.
    const double* electrodes[3] = {dDrivenRod, dDrivenVoltageProbe, dDrivenCurrentReturn};
    bool tooClose = false;
    // The spacing test takes the larger of the x and y offsets, not the straight distance.
    // Electrodes at (0, 0) and (0.4, 0.4) are 0.57 m apart but are refused, since 0.4 is below
    // 0.5.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (std::max(std::fabs(electrodes[i][0] - electrodes[j][0]),
                         std::fabs(electrodes[i][1] - electrodes[j][1])) < 0.5)
                tooClose = true;
    if (tooClose)
        text += " - Probes are too close together - Check probe coordinates\r\n";
    if (nSoilMeas < 1)
        text += " - No Measurement Data\r\n";
    bool inconsistent = false;
    if (perMeasurement == 1)
        for (std::size_t i = 0; i < vSoilMeas.size(); ++i) {
            const CSoilMeasurement& m = vSoilMeas[i];
            const int number = static_cast<int>(i) + 1;
            if (!(m.dRawOhms > 0.0))
                text += CFormat("Invalid Resistance Measurement #%d (%.2f Ohms)\r\n", number, m.dRawOhms);
            if (!(m.dRawRho > 0.0))
                text +=
                    CFormat("Invalid Resistivity Measurement #%d (%.2f Ohm-meters)\r\n", number, m.dRawRho);
            if (OutOfRange(m.dLength, 0.001, 1000.0))
                text += CFormat(" - Invalid Driven Rod Length on Measurement #%d\r\n", number);
            // Apparent resistivity per ohm for a rod of length L and diameter d: 2πL / (ln(8L/d) -
            // 1). For L = 3 m and d = 0.016 m, 8L/d is 1500 and the factor about 2.99 m, so 33.5
            // ohms stands for about 100 ohm-metres.
            const double factor =
                2.0 * std::numbers::pi * m.dLength / (std::log(8.0 * m.dLength / dDrivenRod[3]) - 1.0);
            const double x = m.dRawRho, y = factor * m.dRawOhms;
            // Relative to both values, so the test is the same for low and high resistivities:
            // near 100 ohm-metres the two may differ by about 0.04.
            const double tolerance = 2e-4 * (std::fabs(x) + std::fabs(y));
            if (tolerance > 0.0 && std::fabs(y - x) > tolerance)
                inconsistent = true;
        }
    // An inconsistency alone does not fail the checks; with other faults it is listed with them.
    const bool failed = !text.empty();
    if (inconsistent)
        text +=
            " - Resistance not consistent with apparent resistivity\r\n   Use Update buttons to correct "
            "data\r\n";
    if (!failed)
        return 1;
    sSoilText = text;
    KyrMessageBox(text);
    return 0;
}

// Sets the starting state of the fit and its limits from the valid measurements. With two layers
// the state is two resistivities, then one height; with three it is three resistivities, then two
// heights. Having no valid measurement is no failure here: the state stays as it was.
int CSoil::DrivenRod_InitState() {
    if (!CheckLayerCount("DrivenRod_InitState"))
        return 0;
    CollectValidMeasurements();
    if (nSoilValidMeas == 0)
        return 1;  // the run reports the missing measurements
    // From here the list has at least one record, so front() and the divisions by n are defined.
    const int n = nSoilValidMeas;
    double shortest = vSoilValidMeas.front().dLength, longest = shortest;
    double rhoSmall = vSoilValidMeas.front().dSoilMeasRho, rhoLarge = rhoSmall;
    double rawSmall = vSoilValidMeas.front().dRawRho, rawLarge = rawSmall;
    double meanRho = 0.0, meanLength = 0.0;
    for (const CSoilMeasurement& m : vSoilValidMeas) {
        shortest = std::min(shortest, m.dLength);
        longest = std::max(longest, m.dLength);
        rhoSmall = std::min(rhoSmall, m.dSoilMeasRho);
        rhoLarge = std::max(rhoLarge, m.dSoilMeasRho);
        rawSmall = std::min(rawSmall, m.dRawRho);
        rawLarge = std::max(rawLarge, m.dRawRho);
        meanRho += m.dSoilMeasRho / n;
        meanLength += m.dLength / n;
    }
    dPlotRange = 1.5 * longest;

    if (nSoilLayers == 2) {
        // The measurements split at the mean resistivity; the group reaching less deep gives the top.
        double lowRho = 0.0, lowLength = 0.0, highRho = 0.0, highLength = 0.0;
        int lowCount = 0, highCount = 0;
        // Lengths 1.5, 3 and 6 m with 100, 120 and 300 ohm-metres have the mean 173.3. The low
        // group averages 110 at 2.25 m, the high one 300 at 6 m, so the start is 110 over 300 with
        // a height of half the mean length, 1.75 m.
        for (const CSoilMeasurement& m : vSoilValidMeas)
            if (m.dSoilMeasRho <= meanRho) {
                lowRho += m.dSoilMeasRho;
                lowLength += m.dLength;
                ++lowCount;
            } else {
                highRho += m.dSoilMeasRho;
                highLength += m.dLength;
                ++highCount;
            }
        lowRho /= lowCount;
        lowLength /= lowCount;
        if (highCount == 0) {
            // Every measurement alike: both layers at the common value.
            highRho = lowRho;
            highLength = lowLength;
        } else {
            highRho /= highCount;
            highLength /= highCount;
        }
        const bool lowOnTop = lowLength <= highLength;
        dSoilState[0] = lowOnTop ? lowRho : highRho;
        dSoilState[1] = lowOnTop ? highRho : lowRho;
        dSoilState[2] = 0.5 * meanLength;
        LimitRatio(dSoilState[0], dSoilState[1], dMaxRhoRatio);
        double lower = rhoSmall * dMinRhoFactor, upper = rhoLarge * dMaxRhoFactor;
        LimitRatio(lower, upper, dMaxRhoRatio);
        double hLower = shortest * dMinHeightFactor, hUpper = longest * dMaxHeightFactor;
        LimitRatio(hLower, hUpper, dMaxHeightRatio);
        SetStateLimits(0, 2, lower, upper);
        SetStateLimits(2, 3, hLower, hUpper);
        // The starting steps from the limits before they are held within the absolute bounds.
        for (int i = 0; i < 3; ++i)
            dSoilDState[i] =
                0.5 * std::min(dSoilStateMax[i] - dSoilState[i], dSoilState[i] - dSoilStateMin[i]);
        // The floor keeps the same lower limit as the minimum, taken after clamping. Resistivity
        // limits end no wider than 0.01 to 1000000 ohm-metres, the height limits below no wider
        // than 0.1 to 1000 m.
        for (int i = 0; i < 2; ++i) {
            dSoilStateMax[i] = std::min(dSoilStateMax[i], 1000000.0);
            dSoilStateMin[i] = dSoilStateFloor[i] = std::max(dSoilStateMin[i], 0.01);
        }
        dSoilStateMax[2] = std::min(dSoilStateMax[2], 1000.0);
        dSoilStateMin[2] = dSoilStateFloor[2] = std::max(dSoilStateMin[2], 0.1);
        return 1;
    }

    // Three layers need more data than two: lengths of 1.5, 2.0 and 2.4 m span 0.9 m and are
    // refused, though the two-layer branch above would take them.
    if (n < 3 || longest - shortest < kMinDepthRange) {
        Report("Insufficient driven rod depth range in valid measurements");
        return 0;
    }
    // Sorting a copy leaves vSoilValidMeas in its own order. The extrapolation below needs the
    // shortest rods first and the longest last; the stable sort keeps equal lengths in their
    // measured order.
    std::vector<CSoilMeasurement> rods = vSoilValidMeas;
    std::stable_sort(rods.begin(), rods.end(),
                     [](const auto& a, const auto& b) { return a.dLength < b.dLength; });
    if (StoredStartAllowed()) {
        TakeStoredThreeLayerStart();
    } else {
        // The three-layer start reads the raw resistivities, where the two-layer start uses
        // dSoilMeasRho.
        auto rho = [&rods](int i) { return rods[static_cast<std::size_t>(i)].dRawRho; };
        // Linear extrapolation can overshoot or turn negative, so it is held between half the
        // smallest and twice the largest raw value. If the two shortest rods give 100 and 250, the
        // top layer comes to 2·100 - 250 = -50 and is raised to 50 when 100 is the smallest value.
        auto bounded = [&](double value) {
            return std::min(std::max(value, 0.5 * rawSmall), 2.0 * rawLarge);
        };
        const double rho1 = bounded(2.0 * rho(0) - rho(1));
        const double rho3 = bounded(2.0 * rho(n - 1) - rho(n - 2));
        double rho2 = 0.0;
        int count = 0;
        // Averages the middle third by integer division: n = 3 takes index 1, n = 6 takes 2 and 3.
        for (int k = n / 3; k < 2 * n / 3; ++k, ++count)
            rho2 += rho(k);
        rho2 = count > 0 ? rho2 / count : 0.5 * (rho1 + rho3);
        vSoilLayers = {{longest / 3.0, rho1, 10.0}, {2.0 * longest / 3.0, rho2, 10.0}, {0.0, rho3, 10.0}};
    }
    LayersToState(vSoilLayers);
    SetThreeLayerResistivityLimits();
    double hLower = shortest * dMinHeightFactor, hUpper = longest * dMaxHeightFactor;
    LimitRatio(hLower, hUpper, dMaxHeightRatio);
    SetStateLimits(3, 5, std::max(hLower, 0.1), std::min(hUpper, 1000.0));
    RaiseHeightLowerLimits();
    return 1;
}

// Builds the segments of the whole arrangement for the current trial soil and finds where each rod
// length ends in them. Both auxiliary electrodes come first and the rod follows from the surface
// down, so a shorter rod is the same list cut off earlier. DrivenRod_ModelResistance depends on
// that order.
int CSoil::DrivenSegmentation() {
    dMaxRodSegLength = 1.0;
    dMaxRodLength = 0.0;
    // The ground surface is the first point. It keeps the list non-empty and is neither erased nor
    // moved, as the loops below change points from index 1 on.
    std::vector<double> points{0.0};
    const int count = static_cast<int>(vSoilMeas.size());
    for (int i = 0; i < count; ++i) {
        const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        dMaxRodLength = std::max(dMaxRodLength, m.dLength);
        // A measurement whose iEqualMeas is its own index stands for its group; its duplicates add
        // no point.
        if (m.iEqualMeas == i)
            points.push_back(m.dLength);
    }
    std::sort(points.begin(), points.end());
    // Going from the deep end lets points be erased without skipping a neighbour. The deeper of a
    // close pair goes: of 3.000 and 3.005, 3.000 stays.
    for (std::size_t i = points.size() - 1; i >= 1; --i)
        if (points[i] - points[i - 1] < kPointTolerance)
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));

    std::vector<double> interfaces;
    LayerInterfaceDepths(interfaces);
    for (double depth : interfaces) {
        // An interface at or below the end of the longest rod cuts no rod segment.
        if (!(depth < dMaxRodLength))
            continue;
        // Puts a segment boundary on each interface above the rod's end, so that no rod segment
        // lies in two layers. A point at 3.000 with an interface at 3.008 moves to 3.008, a shift
        // within kBottomTolerance, so the rod length still finds its bottom. Otherwise the
        // interface goes in before the first deeper point.
        for (std::size_t j = 1; j < points.size(); ++j) {
            if (std::fabs(points[j] - depth) < kPointTolerance) {
                points[j] = depth;
                break;
            }
            if (points[j] - depth >= kPointTolerance) {
                points.insert(points.begin() + static_cast<std::ptrdiff_t>(j), depth);
                break;
            }
        }
    }

    // The count is fixed first because the loop appends to the list it reads; the new points stay
    // behind the sorted part until the sort below.
    const std::size_t before = points.size();
    for (std::size_t j = 1; j < before; ++j) {
        const double length = points[j] - points[j - 1];
        if (length > dMaxRodSegLength) {
            // A gap of 2.5 m gives floor(3.5) = 3 parts of 0.833 m. An exact multiple gets one
            // part more than it needs: 2.0 m gives 3 parts of 0.667 m.
            const int parts = static_cast<int>(std::floor(length / dMaxRodSegLength + 1.0));
            for (int k = 1; k < parts; ++k)
                points.push_back(points[j - 1] + k * length / parts);
        }
    }
    std::sort(points.begin(), points.end());

    // One rod segment between each two neighbouring points, plus the pieces of the two auxiliary
    // electrodes.
    nSoilSegments = static_cast<int>(points.size()) - 1 + 2 * nSegmentsPerProbe;
    DeleteSegments();
    AllocateSegmentArrays();
    int s = 0;
    // Group g holds the segments from entry g up to but not including entry g + 1: 0 is the
    // voltage probe, 1 the current return, 2 the rod.
    vSoilSegmentGroup[0] = 0;
    const double* electrodes[2] = {dDrivenVoltageProbe, dDrivenCurrentReturn};
    for (int e = 0; e < 2; ++e) {
        std::vector<ProbeSegment> pieces;
        if (!Soil_SetupProbeSegmentation(electrodes[e][2], pieces))
            return 0;
        for (const ProbeSegment& piece : pieces)
            vSoilSegments[static_cast<std::size_t>(s++)] =
                VerticalSegment(pTrialModel, pM139Slvr, electrodes[e][0], electrodes[e][1], piece.dCentreZ,
                                piece.dLength, electrodes[e][3]);
        vSoilSegmentGroup[static_cast<std::size_t>(e) + 1] = s;
    }
    const int firstRodSegment = s;
    for (std::size_t j = 1; j < points.size(); ++j)
        vSoilSegments[static_cast<std::size_t>(s++)] =
            VerticalSegment(pTrialModel, pM139Slvr, dDrivenRod[0], dDrivenRod[1],
                            -(points[j - 1] + points[j]) / 2.0, points[j] - points[j - 1], dDrivenRod[3]);
    vSoilSegmentGroup[3] = nSoilSegments;

    for (int i = 0; i < count; ++i) {
        CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        // The representative must come earlier in the list than its duplicates, as its result is
        // copied here and so has to be set already.
        if (m.iEqualMeas != i) {
            m.iDrvMesSeg = vSoilMeas[static_cast<std::size_t>(m.iEqualMeas)].iDrvMesSeg;
            continue;
        }
        // 0 means not found; a match is stored as a count of segments, not an index. With 3
        // segments per electrode and rod points at 0, 0.75, 1.5, 2.25 and 3, the 1.5 m rod ends at
        // index 7 and gets 8, the 3 m rod gets 10.
        m.iDrvMesSeg = 0;
        for (int k = firstRodSegment; k < nSoilSegments; ++k) {
            const CCondSeg& segment = *vSoilSegments[static_cast<std::size_t>(k)];
            const double bottom = -segment.ptCentre.z + 0.5 * segment.dLength;
            if (std::fabs(bottom - m.dLength) < kBottomTolerance) {
                m.iDrvMesSeg = k + 1;
                break;
            }
        }
        if (m.iDrvMesSeg == 0) {
            Report("Internal Error in DrivenSegmentation()");
            return 0;
        }
    }
    return 1;
}

// Models all rod lengths from one VDF matrix. For each distinct length the leading block is
// reduced to the three groups and then turned into a resistance. On return nSoilSegments and the
// last group boundary stand at the last length modelled; the next DrivenSegmentation sets them
// anew.
int CSoil::DrivenRod_ModelResistance() {
    if (!DrivenSegmentation() || !ComputeRodVdfMatrix())
        return 0;
    const int all = nSoilSegments;
    // The full matrix is kept in dSoilVdfWork, as dSoilVdf is refilled with a block for each
    // length. Without the copy, a long rod after a short one would have lost its rows.
    for (int i = 0; i < all; ++i)
        std::copy(dSoilVdf[i], dSoilVdf[i] + all, dSoilVdfWork[i]);
    const int count = static_cast<int>(vSoilMeas.size());
    for (int i = 0; i < count; ++i) {
        CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        if (m.iEqualMeas != i) {
            const CSoilMeasurement& first = vSoilMeas[static_cast<std::size_t>(m.iEqualMeas)];
            m.dSoilModelOhms = first.dSoilModelOhms;
            m.dSoilModelLog = first.dSoilModelLog;
            continue;
        }
        // The arrangement at this rod length: the leading block of the whole matrix.
        nSoilSegments = m.iDrvMesSeg;
        // Ends the rod group at this length; the two auxiliary electrodes keep their boundaries.
        vSoilSegmentGroup[3] = m.iDrvMesSeg;
        for (int r = 0; r < nSoilSegments; ++r)
            std::copy(dSoilVdfWork[r], dSoilVdfWork[r] + nSoilSegments, dSoilVdf[r]);
        if (!SoilVDFtoEquivalent() || !DrivenEquivalentToMeasurement(&m.dSoilModelOhms, &m.dSoilModelLog))
            return 0;
    }
    return 1;
}

// Turns the group admittances into the resistance the meter would read and its logarithm relative
// to dSoilNormalization. Neither output is written on failure.
int CSoil::DrivenEquivalentToMeasurement(double* resistance, double* logValue) {
    if (!CroutInvert(dGroupAdmittance, dGroupWork, nSoilGroups)) {
        Report("Singular Matrix in DrivenEquivalentToMeasurement()");
        return 0;
    }
    // Currents: none into the voltage probe, -1 into the return electrode, +1 into the rod.
    const double current[3] = {0.0, -1.0, 1.0};
    double voltage[3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            voltage[i] += dGroupWork[i][j] * current[j];
    // For unit current the voltage between rod and probe is the resistance. With R22 = 30, R21 =
    // 1, R20 = 2 and R01 = 1.5 ohms, the rod is at 30 - 1 = 29 and the probe at 2 - 1.5 = 0.5,
    // giving 28.5.
    const double r = voltage[2] - voltage[0];
    // Rejects NaN as well as zero and negative values, for which the logarithm below has no finite
    // value.
    if (!(r > 0.0)) {
        Report("Error in DrivenRod_EquivalentToMeasurement\r\n\r\nComputed resistance is non-positive");
        return 0;
    }
    *resistance = r;
    *logValue = std::log(r / dSoilNormalization);
    return 1;
}

void CSoil::DrivenRod_SyntheticData(const std::function<void()>& refreshForm) {
    SetProbeLayout(kDrivenRodMethod);
    // The second callback must see index 0 first: that call models all lengths, and later indices
    // just read the stored results.
    SyntheticModelValues([](CSoil& soil) { return soil.DrivenRod_GroupEqualMeasurements(); },
                         [this](int i, double* r) {
                             // The model of every rod length comes from one evaluation of the whole
                             // arrangement.
                             if (i == 0 && !DrivenRod_ModelResistance())
                                 return 0;
                             *r = vSoilMeas[static_cast<std::size_t>(i)].dSoilModelOhms;
                             return 1;
                         },
                         kDrivenRodMethod.pFactor, false);
    if (refreshForm)
        refreshForm();
}
