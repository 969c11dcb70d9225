// The Wenner method: four probes in a line at equal spacing a, current through the outer pair,
// voltage across the inner pair.

#include <algorithm>
#include <cmath>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"
#include "soil/csoil.h"
#include "soil/soilstartstate.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

/// Spacings closer than this and probe lengths closer than kEqualLength share one evaluation.
constexpr double kEqualSpacing = 0.1;
constexpr double kEqualLength = 0.01;

const char* const kInconsistentWenner =
    "\r\nResistance data are not consistent with apparent resistivity data.\r\n\r\n"
    " - Click on the left Update button to compute resistance from resistivity\r\n\r\n"
    "OR:\r\n\r\n"
    " - Click on the right Update button to compute resistivity from resistance\r\n";

}  // namespace

int CSoil::Wenner_SoilDataChecks(int perMeasurement) {
    using common::CFormat;
    std::string text;
    auto add = [this, &text](const std::string& line) {
        sSoilText = line;
        text += line;
    };
    if (nSoilMeas <= 0)
        add("No Data\r\n");
    if (!(dProbeDiameter > 0.0))
        add("Probe diameter must be greter than zero\r\n");
    if (!(dProbeLength > 0.0))
        add("Probe length must be greter than zero\r\n");
    if (!(dAnalysisFrequency > 0.0))
        add("Invalid Meter Operating Frequency\r\n");
    if (perMeasurement == 1)
        for (std::size_t i = 0; i < vSoilMeas.size(); ++i) {
            const CSoilMeasurement& m = vSoilMeas[i];
            const int number = static_cast<int>(i) + 1;
            if (!(m.dRawOhms > 0.0))
                add(CFormat("Invalid Resistance Measurement #%d (%.2f Ohms)\r\n", number, m.dRawOhms));
            if (!(m.dRawRho > 0.0))
                add(CFormat("Invalid Resistivity Measurement #%d (%.2f Ohm-meters)\r\n", number, m.dRawRho));
            if (!(m.dSpacing > 0.0))
                add(CFormat("Invalid Probe Separation in Measurement #%d\r\n", number));
        }
    bool inconsistent = false;
    for (const CSoilMeasurement& m : vSoilMeas) {
        const double x = m.dRawRho;
        const double y = m.Wenner_GeometricFactor(0) * m.dRawOhms;
        const double tolerance = 2e-4 * (std::fabs(x) + std::fabs(y));
        if (tolerance > 0.0 && std::fabs(y - x) > tolerance)
            inconsistent = true;
    }
    if (inconsistent) {
        sSoilText = kInconsistentWenner;
        KyrMessageBox(text + sSoilText);
        return 0;
    }
    if (text.empty())
        return 1;
    KyrMessageBox(text);
    return 0;
}

int CSoil::Wenner_SetupInterpretation() {
    nSegmentsPerProbe = 5;
    nSoilGroups = 4;
    nSoilState = 2 * nSoilLayers - 1;
    AllocateGroupArrays();
    return CorrectInducedVoltage() && Wenner_InitState() && Wenner_GroupEqualMeasurements() &&
                   Wenner_CreateSegments() && Wenner_BuildPairClasses()
               ? 1
               : 0;
}

bool CSoil::Wenner_CompareSpacing(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return a.dSpacing < b.dSpacing;
}

int CSoil::Wenner_InitState() {
    if (nSoilLayers != 2 && nSoilLayers != 3) {
        Report("Internal Error in CSoil::Wenner_InitState()");
        return 0;
    }
    vSoilValidMeas.clear();
    for (const CSoilMeasurement& m : vSoilMeas)
        if (m.iExcluded == 0)
            vSoilValidMeas.push_back(m);
    nSoilValidMeas = static_cast<int>(vSoilValidMeas.size());
    std::stable_sort(vSoilValidMeas.begin(), vSoilValidMeas.end(), Wenner_CompareSpacing);
    if (nSoilValidMeas < 3) {
        Report("Insufficient number of valid measurements");
        return 0;
    }
    const double aFirst = vSoilValidMeas.front().dSpacing;
    const double aLast = vSoilValidMeas.back().dSpacing;
    dPlotRange = 1.5 * aLast;

    if (nSoilLayers == 2) {
        double rhoMin = vSoilValidMeas.front().dSoilMeasRho, rhoMax = rhoMin;
        for (const CSoilMeasurement& m : vSoilValidMeas) {
            rhoMin = std::min(rhoMin, m.dSoilMeasRho);
            rhoMax = std::max(rhoMax, m.dSoilMeasRho);
        }
        HalfWeightedResistivities(vSoilValidMeas, dSoilState[0], dSoilState[1]);
        dSoilState[2] = aLast / 4.0;
        if (g_DeveloperTree == 0)
            iUseStoredModel = 0;
        if (g_DeveloperTree != 0 && iUseStoredModel == 1) {
            vSoilLayers = vTestLayers;
            vSoilLayers.resize(2);
            dSoilState[0] = vSoilLayers[0].dResistivity;
            dSoilState[1] = vSoilLayers[1].dResistivity;
            dSoilState[2] = vSoilLayers[0].dThickness;
        }
        double lower = rhoMin * dMinRhoFactor, upper = rhoMax * dMaxRhoFactor;
        LimitRatio(lower, upper, dMaxRhoRatio);
        for (int i = 0; i < 2; ++i)
            dSoilState[i] = std::clamp(dSoilState[i], lower, upper);
        upper = std::min(upper, 1000000.0);
        lower = std::max(lower, 0.01);
        for (int i = 0; i < 2; ++i) {
            dSoilStateMin[i] = dSoilStateFloor[i] = lower;
            dSoilStateMax[i] = upper;
        }
        double hLower = aFirst * dMinHeightFactor, hUpper = aLast * dMaxHeightFactor;
        LimitRatio(hLower, hUpper, dMaxHeightRatio);
        hUpper = std::min(hUpper, 1000.0);
        hLower = std::max({hLower, 0.1, hUpper / 1000.0});
        dSoilStateMin[2] = dSoilStateFloor[2] = hLower;
        dSoilStateMax[2] = hUpper;
        return 1;
    }

    double rhoMin = 0.0, rhoMax = 0.0;
    RawResistivityRange(vSoilValidMeas, rhoMin, rhoMax);
    if (iUseStoredModel == 1) {
        vSoilLayers = vTestLayers;
        vSoilLayers.resize(3);
        vSoilLayers[2].dThickness = 0.0;
    } else {
        vSoilLayers = ThreeLayerStart(
            vSoilValidMeas, [](const CSoilMeasurement& m) { return m.dSpacing; }, aLast / 5.0);
    }
    double lower = std::max(rhoMin * dMinRhoFactor, 0.01);
    double upper = std::min(rhoMax * dMaxRhoFactor, 1000000.0);
    LimitRatio(lower, upper, dMaxRhoRatio);
    for (int i = 0; i < 3; ++i) {
        dSoilStateMin[i] = dSoilStateFloor[i] = lower;
        dSoilStateMax[i] = upper;
        vSoilLayers[static_cast<std::size_t>(i)].dResistivity =
            std::clamp(vSoilLayers[static_cast<std::size_t>(i)].dResistivity, lower, upper);
    }
    double hLower = aFirst * dMinHeightFactor, hUpper = aLast * dMaxHeightFactor;
    LimitRatio(hLower, hUpper, dMaxHeightRatio);
    hUpper = std::min(hUpper, 1000.0);
    hLower = std::max(hLower, 0.1);
    for (int i = 3; i < 5; ++i) {
        dSoilStateMin[i] = dSoilStateFloor[i] = hLower;
        dSoilStateMax[i] = hUpper;
    }
    // The state first, so that the raised height limits follow the starting layers.
    LayersToState(vSoilLayers);
    RaiseHeightLowerLimits();
    return 1;
}

int CSoil::Wenner_GroupEqualMeasurements() {
    const int n = static_cast<int>(vSoilMeas.size());
    for (int i = 0; i < n; ++i)
        vSoilMeas[static_cast<std::size_t>(i)].iEqualMeas = i;
    for (int i = 0; i < n - 1; ++i) {
        const CSoilMeasurement& a = vSoilMeas[static_cast<std::size_t>(i)];
        if (a.iEqualMeas != i)
            continue;
        for (int k = i + 1; k < n; ++k) {
            CSoilMeasurement& b = vSoilMeas[static_cast<std::size_t>(k)];
            if (std::fabs(a.dSpacing - b.dSpacing) < kEqualSpacing &&
                std::fabs(a.dLength - b.dLength) < kEqualLength)
                b.iEqualMeas = i;
        }
    }
    return 1;
}

int CSoil::Wenner_CreateSegments() {
    return CreateProbeSegments(nSegmentsPerProbe);
}

int CSoil::Wenner_BuildPairClasses() {
    return BuildLinePairClasses({0, 1, 2, 3});
}

int CSoil::Wenner_PlaceProbeSegments(int measurement) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    const double a = m.dSpacing;
    return PlaceFourProbes({0.0, a, 2.0 * a, 3.0 * a}, {0.0, 0.0, 0.0, 0.0}, m.dLength);
}

int CSoil::Wenner_SegmentModelResistance(int measurement, double* resistance) {
    return Wenner_PlaceProbeSegments(measurement) && ComputeProbeVdfMatrix() && SoilVDFtoEquivalent() &&
                   Soil_EquivalentToMeasurement(resistance)
               ? 1
               : 0;
}

int CSoil::Wenner_ModelResistance(int measurement, double* resistance) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    const double a = m.dSpacing, length = m.dLength;
    const double top = pTrialModel->vLayers.empty() ? 0.0 : pTrialModel->vLayers[0].dThickness;
    switch (iSoilKernelMode) {
        case 0:
            *resistance = pM139Slvr->Soil().WennerSoilKernel(a);
            return 1;
        case 1:
            return Wenner_SegmentModelResistance(measurement, resistance);
        case 2:
            if (a > 15.0 * length && top > 2.0 * length) {
                *resistance = pM139Slvr->Soil().WennerSoilKernel(a);
                return 1;
            }
            return Wenner_SegmentModelResistance(measurement, resistance);
        default:
            return 1;
    }
}

void CSoil::Wenner_UpdateRhoFromOhms() {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dRawRho = m.Wenner_GeometricFactor(0) * m.dRawOhms;
}

void CSoil::Wenner_UpdateOhmsFromRho() {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dRawOhms = m.dRawRho / m.Wenner_GeometricFactor(0);
}

void CSoil::Wenner_CopyToClipboard() {
    using common::CFormat;
    std::string text = "Wenner Data - " + sSoilCaseNames + "\n\n";
    text += "                                           Apparent\n";
    text += "Sample  Probe Spacing   Probe Length     Resistance    Resistivity\n";
    text += "Number         (feet)       (inches)         (Ohms)     Ohm-Meters\n";
    text += "------  -------------  -------------  -------------  -------------\n";
    int number = 0;
    for (const CSoilMeasurement& m : vSoilMeas)
        text += CFormat("%6d  %13.2f  %13.2f  %13.5f  %13.5f\n", ++number, m.dSpacing * kFeetPerMetre,
                        m.dLength * kInchesPerMetre, m.dRawOhms, m.dRawRho);
    platform::GetClipboard().SetText(text);
}

void CSoil::Wenner_SyntheticData(const std::function<void()>& refreshForm) {
    nSegmentsPerProbe = 5;
    nSoilGroups = 4;
    SyntheticModelValues(
        [](CSoil& soil) {
            return soil.Wenner_GroupEqualMeasurements() && soil.Wenner_CreateSegments() &&
                           soil.Wenner_BuildPairClasses()
                       ? 1
                       : 0;
        },
        [this](int i, double* r) { return Wenner_ModelResistance(i, r); },
        [](const CSoilMeasurement& m) { return m.Wenner_GeometricFactor(0); }, true);
    if (refreshForm)
        refreshForm();
}

int CSoil::Wenner_RecommendLayers() {
    const int layers = nSoilLayers;
    nSoilLayers = 3;
    const int ready = Wenner_SetupInterpretation();
    nSoilLayers = layers;
    if (!ready || vSoilLayers.size() < 3)
        return 0;
    const double r1 = vSoilLayers[0].dResistivity, r2 = vSoilLayers[1].dResistivity;
    const double r3 = vSoilLayers[2].dResistivity;
    const bool monotone = (r1 < r2 && r2 < r3) || (r1 > r2 && r2 > r3);
    return static_cast<int>(
        KyrMessageBox(monotone ? "Two-Layer Selection Recommended" : "Three-Layer Selection Recommended"));
}

int CSoil::Wenner_MarkOutliers() {
    int marked = 0;
    for (CSoilMeasurement& m : vSoilMeas)
        if (m.iExcluded == 0 && m.dSoilModelOhms > 0.0 &&
            std::fabs(m.dSoilMeasOhms - m.dSoilModelOhms) / m.dSoilModelOhms >= 0.5) {
            m.iExcluded = 1;
            ++marked;
        }
    return marked;
}

int CSoil::Wenner_DebugDump() {
    using common::CFormat;
    DebugWrite(CFormat("Soil data code (iSoilDataCode):\t\t%d\n", iSoilDataCode));
    DebugWrite(CFormat("Number of soil data (nSoilMeas):\t\t%d\n", nSoilMeas));
    DebugWrite(CFormat("Max Soil resistivity ratio:\t\t\t\t%.5f\n", dMaxRhoRatio));
    DebugWrite(CFormat("Max Soil Heihgt ratio:\t\t\t\t%.5f\n", dMaxHeightRatio));
    DebugWrite(CFormat("Soil data normalization constant:\t\t%.5f\n", dSoilNormalization));
    DebugWrite("\n");
    DebugWrite(
        " dSoilMeasOhms dSoilMeasRho Probe Length dSoilMeasLog dSoilModelOhms dSoilModelLog iEqualMeas\n");
    DebugWrite(
        "  ------------ ------------ ------------ ------------ --------------  ------------ ----------\n");
    for (const CSoilMeasurement& m : vSoilMeas)
        DebugWrite(CFormat("  %12.5f %12.5f %12.5f %12.5f   %12.5f  %12.5f %8d \n", m.dSoilMeasOhms,
                           m.dSoilMeasRho, m.dLength, m.dSoilMeasLog, m.dSoilModelOhms, m.dSoilModelLog,
                           m.iEqualMeas));
    DebugWrite("\n");
    DebugWrite(CFormat("Number of segments-soil (nSoilSegments):\t\t%d\n", nSoilSegments));
    DebugWrite("        length     diameter     center-x      center-y       center-z\n");
    DebugWrite("  ------------ ------------ ------------   ------------  ------------\n");
    for (const CCondSeg* s : vSoilSegments)
        if (s != nullptr)
            DebugWrite(CFormat("  %12.5f %12.5f %12.5f   %12.5f  %12.5f\n", s->dLength, s->dDiameter,
                               s->ptCentre.x, s->ptCentre.y, s->ptCentre.z));
    DebugWrite("\n");
    DebugWrite(CFormat("Number of groups (nSoilGroups):\t\t%d\n", nSoilGroups));
    DebugWrite("      i vSoilSegmentGroup[i] vSoilSegmentGroup[i+1]\n");
    DebugWrite("  ----- ------------ --------------\n");
    for (int g = 0; g < nSoilGroups && g + 1 < static_cast<int>(vSoilSegmentGroup.size()); ++g)
        DebugWrite(CFormat("  %5d %12d %14d \n", g, vSoilSegmentGroup[static_cast<std::size_t>(g)],
                           vSoilSegmentGroup[static_cast<std::size_t>(g) + 1]));
    DebugWrite("\n");
    DebugWrite("      i dSoilState[i] dSoilStateMin[i] dSoilStateMax[i] dSoilDState[i]\n");
    DebugWrite("  ----- ------------- ---------------- ---------------- --------------\n");
    for (int i = 0; i < nSoilState; ++i)
        DebugWrite(CFormat("  %5d %13.5f %16.5f %16.5f %14.5f \n", i, dSoilState[i], dSoilStateMin[i],
                           dSoilStateMax[i], dSoilDState[i]));
    return 1;
}
