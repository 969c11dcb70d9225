// The Schlumberger-Palmer method: current electrodes at ±s/2 and potential probes at ±a/2 about a
// centre, in a line.

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/messagebox.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"
#include "soil/csoil.h"
#include "soil/soildatamessages.h"
#include "soil/soilstartstate.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

constexpr double kFeetPerMetre = 3.28083989501312;
/// Spacings within this (bounds included) and probe lengths within kEqualLength share one
/// evaluation.
constexpr double kEqualSpacing = 0.1;
constexpr double kEqualLength = 0.01;

const char* const kInconsistent =
    "\r\nResistance data are not consistent with apparent resistivity data.\r\n\r\n"
    " - Click on the left Update button to compute resistance from resistivity\r\n\r\n"
    "OR:\r\n\r\n"
    " - Click on the right Update button to compute resistivity from resistance\r\n";

double Depth(const CSoilMeasurement& m) {
    return m.Schlumberger_EquivalentDepth();
}

}  // namespace

int CSoil::Schlumberger_SoilDataChecks(int perMeasurement) {
    using common::CFormat;
    std::string text;
    auto add = [this, &text](const std::string& line) {
        sSoilText = line;
        text += line;
    };
    if (nSoilMeas <= 1)
        add("No Measurement Data\r\n");
    if (!(dProbeLength > 0.0))
        add("Non-Positive probe length\r\n");
    if (!(dAnalysisFrequency > 0.0))
        add("Non-Positive measurememt frequency\r\n");
    if (!(dProbeDiameter > 0.0))
        add("Non-Positive probe diameter\r\n");
    bool inconsistent = false;
    for (std::size_t i = 0; i < vSoilMeas.size(); ++i) {
        const CSoilMeasurement& m = vSoilMeas[i];
        if (perMeasurement == 1) {
            const std::string label = SoilMeasurementName(m, static_cast<int>(i));
            if (!(m.dRawOhms > 0.0) || !(m.dRawRho > 0.0))
                add(NonpositiveResistanceText(m, static_cast<int>(i)));
            if (!(m.dCurrentSpacing > 0.0))
                add(CFormat("Invalid Current Electrode Separation in %s\r\n", label.c_str()));
            if (!(m.dSpacing > 0.0))
                add(CFormat("Invalid Voltage Probe Separation in %s\r\n", label.c_str()));
        }
        const double x = m.dRawRho;
        const double y = m.Schlumberger_GeometricFactor(0) * m.dRawOhms;
        const double tolerance = 2e-4 * (std::fabs(x) + std::fabs(y));
        if (tolerance > 0.0 && std::fabs(y - x) > tolerance)
            inconsistent = true;
    }
    if (inconsistent) {
        sSoilText = kInconsistent;
        KyrMessageBox(text + sSoilText);
        return 0;
    }
    if (text.empty())
        return 1;
    KyrMessageBox(text);
    return 0;
}

int CSoil::Schlumberger_SetupInterpretation() {
    nSegmentsPerProbe = 5;
    nSoilGroups = 4;
    nSoilState = 2 * nSoilLayers - 1;
    AllocateGroupArrays();
    return CorrectInducedVoltage() && Schlumberger_InitState() && Schlumberger_GroupEqualMeasurements() &&
                   Schlumberger_CreateSegments() && Schlumberger_BuildPairClasses()
               ? 1
               : 0;
}

bool CSoil::Schlumberger_CompareDepth(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return a.Schlumberger_EquivalentDepth() < b.Schlumberger_EquivalentDepth();
}

int CSoil::Schlumberger_InitState() {
    if (nSoilLayers != 2 && nSoilLayers != 3) {
        Report("Internal Error in CSoil::Schlumberger_InitState()");
        return 0;
    }
    vSoilValidMeas.clear();
    for (const CSoilMeasurement& m : vSoilMeas)
        if (m.iExcluded == 0)
            vSoilValidMeas.push_back(m);
    nSoilValidMeas = static_cast<int>(vSoilValidMeas.size());
    std::stable_sort(vSoilValidMeas.begin(), vSoilValidMeas.end(), Schlumberger_CompareDepth);
    if (nSoilValidMeas < 3) {
        Report("Insufficient number of valid measurements");
        return 0;
    }
    const double dFirst = Depth(vSoilValidMeas.front());
    const double dLast = Depth(vSoilValidMeas.back());
    dPlotRange = 1.5 * dLast;

    if (nSoilLayers == 2) {
        double rhoMin = vSoilValidMeas.front().dSoilMeasRho, rhoMax = rhoMin;
        for (const CSoilMeasurement& m : vSoilValidMeas) {
            rhoMin = std::min(rhoMin, m.dSoilMeasRho);
            rhoMax = std::max(rhoMax, m.dSoilMeasRho);
        }
        HalfWeightedResistivities(vSoilValidMeas, dSoilState[0], dSoilState[1]);
        dSoilState[2] = vSoilValidMeas.back().dSpacing / 4.0;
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
        LimitRatio(dSoilState[0], dSoilState[1], dMaxRhoRatio);
        LimitRatio(lower, upper, dMaxRhoRatio);
        upper = std::min(upper, 1000000.0);
        lower = std::max(lower, 0.01);
        for (int i = 0; i < 2; ++i) {
            dSoilStateMin[i] = dSoilStateFloor[i] = lower;
            dSoilStateMax[i] = upper;
        }
        double hLower = dFirst * dMinHeightFactor, hUpper = dLast * dMaxHeightFactor;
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
            vSoilValidMeas, [](const CSoilMeasurement& m) { return m.dSpacing; }, dLast / 5.0);
    }
    LayersToState(vSoilLayers);
    double lower = std::max(rhoMin * dMinRhoFactor, 0.01);
    double upper = std::min(rhoMax * dMaxRhoFactor, 1000000.0);
    LimitRatio(lower, upper, dMaxRhoRatio);
    for (int i = 0; i < 3; ++i) {
        dSoilStateMin[i] = dSoilStateFloor[i] = lower;
        dSoilStateMax[i] = upper;
    }
    double hLower = std::max(dFirst * dMinHeightFactor, 0.1);
    double hUpper = std::min(dLast * dMaxHeightFactor, 1000.0);
    LimitRatio(hLower, hUpper, dMaxHeightRatio);
    for (int i = 3; i < 5; ++i) {
        dSoilStateMin[i] = dSoilStateFloor[i] = hLower;
        dSoilStateMax[i] = hUpper;
    }
    RaiseHeightLowerLimits();
    return 1;
}

int CSoil::Schlumberger_GroupEqualMeasurements() {
    const int n = static_cast<int>(vSoilMeas.size());
    for (int i = 0; i < n; ++i)
        vSoilMeas[static_cast<std::size_t>(i)].iEqualMeas = i;
    for (int i = 0; i < n - 1; ++i) {
        const CSoilMeasurement& a = vSoilMeas[static_cast<std::size_t>(i)];
        if (a.iEqualMeas != i)
            continue;
        for (int k = i + 1; k < n; ++k) {
            CSoilMeasurement& b = vSoilMeas[static_cast<std::size_t>(k)];
            if (std::fabs(a.dCurrentSpacing - b.dCurrentSpacing) <= kEqualSpacing &&
                std::fabs(a.dSpacing - b.dSpacing) <= kEqualSpacing &&
                std::fabs(a.dLength - b.dLength) <= kEqualLength)
                b.iEqualMeas = i;
        }
    }
    return 1;
}

int CSoil::Schlumberger_CreateSegments() {
    return CreateProbeSegments(nSegmentsPerProbe);
}

int CSoil::Schlumberger_BuildPairClasses() {
    return BuildLinePairClasses({0, 1, 3, 4});
}

int CSoil::Schlumberger_PlaceProbeSegments(int measurement) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    const double s = m.dCurrentSpacing, a = m.dSpacing;
    return PlaceFourProbes({-s / 2.0, -a / 2.0, a / 2.0, s / 2.0}, {0.0, 0.0, 0.0, 0.0}, m.dLength);
}

int CSoil::Schlumberger_SegmentModelResistance(int measurement, double* resistance) {
    return Schlumberger_PlaceProbeSegments(measurement) && ComputeProbeVdfMatrix() && SoilVDFtoEquivalent() &&
                   Soil_EquivalentToMeasurement(resistance)
               ? 1
               : 0;
}

int CSoil::Schlumberger_ModelResistance(int measurement, double* resistance) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    const double s = m.dCurrentSpacing, a = m.dSpacing, length = m.dLength;
    const double top = pTrialModel->vLayers.empty() ? 0.0 : pTrialModel->vLayers[0].dThickness;
    switch (iSoilKernelMode) {
        case 0:
            *resistance = pM139Slvr->Soil().SchlumbergerSoilKernel(a, s);
            return 1;
        case 1:
            return Schlumberger_SegmentModelResistance(measurement, resistance);
        case 2:
            if (std::min(a, (s - a) / 2.0) > 15.0 * length && top > 2.0 * length) {
                *resistance = pM139Slvr->Soil().SchlumbergerSoilKernel(a, s);
                return 1;
            }
            return Schlumberger_SegmentModelResistance(measurement, resistance);
        default:
            return 1;
    }
}

void CSoil::Schlumberger_UpdateRhoFromOhms() {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dRawRho = m.Schlumberger_GeometricFactor(0) * m.dRawOhms;
}

void CSoil::Schlumberger_UpdateOhmsFromRho() {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dRawOhms = m.dRawRho / m.Schlumberger_GeometricFactor(0);
}

void CSoil::Schlumberger_SwapSpacings() {
    for (CSoilMeasurement& m : vSoilMeas)
        std::swap(m.dSpacing, m.dCurrentSpacing);
}

void CSoil::Schlumberger_CopyToClipboard() {
    using common::CFormat;
    std::string text = "Schlumberger-Palmer Data - " + sSoilCaseNames + "\n\n";
    text += "                                                          Apparent\n";
    text += "Sample  Current Probe  Voltage Probe     Resistance    Resistivity\n";
    text += "Number   Spacing (ft)   Spacing (ft)         (Ohms)     Ohm-Meters\n";
    text += "------  -------------  -------------  -------------  -------------\n";
    int number = 0;
    for (const CSoilMeasurement& m : vSoilMeas)
        text += CFormat("%6d  %13.2f  %13.2f  %13.5f  %13.5f\n", ++number, m.dCurrentSpacing * kFeetPerMetre,
                        m.dSpacing * kFeetPerMetre, m.dRawOhms, m.dRawRho);
    platform::GetClipboard().SetText(text);
}

void CSoil::Schlumberger_SyntheticData(const std::function<void()>& refreshForm) {
    nSegmentsPerProbe = 5;
    nSoilGroups = 4;
    SyntheticModelValues(
        [](CSoil& soil) {
            return soil.Schlumberger_GroupEqualMeasurements() && soil.Schlumberger_CreateSegments() &&
                           soil.Schlumberger_BuildPairClasses()
                       ? 1
                       : 0;
        },
        [this](int i, double* r) { return Schlumberger_ModelResistance(i, r); },
        [](const CSoilMeasurement& m) { return m.Schlumberger_GeometricFactor(0); }, true);
    if (refreshForm)
        refreshForm();
}

int CSoil::Schlumberger_DebugDump() {
    using common::CFormat;
    DebugWrite(CFormat("Soil data code (iSoilDataCode):\t\t%d\n", iSoilDataCode));
    DebugWrite(CFormat("Number of soil data (nSoilMeas):\t\t%d\n", nSoilMeas));
    DebugWrite(CFormat("Max Soil resistivity ratio:\t\t\t%.5f\n", dMaxRhoRatio));
    DebugWrite(CFormat("Max Soil Heihgt ratio:\t\t\t\t%.5f\n", dMaxHeightRatio));
    DebugWrite(CFormat("Soil data normalization constant:\t\t%.5f\n", dSoilNormalization));
    DebugWrite("\n");
    DebugWrite(" dSoilMeasOhms dSoilMeasRho dSoilMeasLog dSoilModelOhms dSoilModelLog iEqualMeas\n");
    DebugWrite("  ------------ ------------ ------------   ------------  ------------ --------\n");
    for (const CSoilMeasurement& m : vSoilMeas)
        DebugWrite(CFormat("  %12.5f %12.5f %12.5f   %12.5f  %12.5f %8d \n", m.dSoilMeasOhms, m.dSoilMeasRho,
                           m.dSoilMeasLog, m.dSoilModelOhms, m.dSoilModelLog, m.iEqualMeas));
    DebugWrite("\n");
    DebugWrite(CFormat("Number of segments-soil (nSoilSegments):\t\t%d\n", nSoilSegments));
    for (const CCondSeg* s : vSoilSegments)
        if (s != nullptr)
            DebugWrite(CFormat("  %12.5f %12.5f %12.5f   %12.5f  %12.5f\n", s->dLength, s->dDiameter,
                               s->ptCentre.x, s->ptCentre.y, s->ptCentre.z));
    DebugWrite(CFormat("Number of groups (nSoilGroups):\t\t%d\n", nSoilGroups));
    for (int g = 0; g < nSoilGroups && g + 1 < static_cast<int>(vSoilSegmentGroup.size()); ++g)
        DebugWrite(CFormat("  %5d %12d %14d \n", g, vSoilSegmentGroup[static_cast<std::size_t>(g)],
                           vSoilSegmentGroup[static_cast<std::size_t>(g) + 1]));
    for (int i = 0; i < nSoilState; ++i)
        DebugWrite(CFormat("  %5d %13.5f %16.5f %16.5f %14.5f \n", i, dSoilState[i], dSoilStateMin[i],
                           dSoilStateMax[i], dSoilDState[i]));
    return 1;
}
