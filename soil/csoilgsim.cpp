// The instrument soil method: each measurement is one voltage probe of a field arrangement with two
// current electrodes and a voltage reference probe at the origin, anywhere in plan.

#include <algorithm>
#include <cmath>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/messagebox.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"
#include "soil/csoil.h"
#include "soil/soildatamessages.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

constexpr double kFeetPerMetre = 3.28083989501312;
/// Measurements whose four distances agree within this (metres) and lengths within kEqualLength
/// share one model evaluation.
constexpr double kEqualDistance = 0.1;
constexpr double kEqualLength = 0.01;

}  // namespace

int CSoil::GSIM_SoilDataChecks() {
    using common::CFormat;
    if (nSoilMeas < 2) {
        KyrMessageBox("No Data...");
        return 0;
    }
    std::string text;
    for (int i = 0; i < nSoilMeas && i < static_cast<int>(vSoilMeas.size()); ++i) {
        const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        const std::string name = SoilMeasurementName(m, i);
        if (!(m.dRawOhms > 0.0) || !(m.dRawRho > 0.0))
            text += NonpositiveResistanceText(m, i) + "\r\n";
        const double model = m.GSIM_GeometricFactor() * m.dRawOhms;
        if (std::fabs(m.dRawRho - model) > 2e-4 * (std::fabs(model) + std::fabs(m.dRawRho))) {
            text +=
                "Resistance data are not consistent with apparent resistivity data.\r\n"
                "Please use the left Update button to compute resistance data from apparent resistivity,\r\n"
                "or, the right Update button to compute apparent resistivity from resistance data.\r\n";
            KyrMessageBox(text);
            return 0;
        }
        if (!(m.dCurrentSpacing > 0.0))
            text += CFormat("Invalid Current Electrode Separation in %s\r\n\r\n", name.c_str());
        if (!(m.dSpacing > 0.0))
            text += CFormat("Invalid Voltage Probe Separation in %s\r\n\r\n", name.c_str());
    }
    if (!(dProbeLength > 0.0))
        text += "Non-Positive probe length\r\n";
    if (!(dAnalysisFrequency > 0.0))
        text += "Non-Positive measurememt frequency\r\n";
    if (!(dProbeDiameter > 0.0))
        text += "Non-Positive probe diameter\r\n";
    if (text.empty())
        return 1;
    KyrMessageBox(text);
    return 0;
}

int CSoil::GSIM_SetupInterpretation() {
    nSegmentsPerProbe = 3;
    nSoilGroups = 4;
    nSoilState = 2 * nSoilLayers - 1;
    AllocateGroupArrays();
    return CorrectInducedVoltage() && GSIM_InitState() && GSIM_GroupEqualMeasurements() &&
                   GSIM_CreateSegments() && GSIM_BuildPairClasses()
               ? 1
               : 0;
}

int CSoil::GSIM_InitState() {
    if (nSoilLayers != 2 && nSoilLayers != 3) {
        Report("Internal Error in CSoil::GSIM_InitState()");
        return 0;
    }
    vSoilValidMeas.clear();
    for (const CSoilMeasurement& m : vSoilMeas)
        if (m.iExcluded == 0)
            vSoilValidMeas.push_back(m);
    nSoilValidMeas = static_cast<int>(vSoilValidMeas.size());
    std::stable_sort(vSoilValidMeas.begin(), vSoilValidMeas.end(), [](const auto& a, const auto& b) {
        return a.GSIM_EquivalentDepth() < b.GSIM_EquivalentDepth();
    });
    if (nSoilValidMeas < 3) {
        Report("Insufficient number of valid measurements");
        return 0;
    }
    const int n = nSoilValidMeas;
    const double dFirst = vSoilValidMeas.front().GSIM_EquivalentDepth();
    const double dLast = vSoilValidMeas.back().GSIM_EquivalentDepth();
    dPlotRange = 1.5 * dLast;

    if (nSoilLayers == 2) {
        // Weights i² from the outermost measurement of each half inwards.
        const int h = n / 2;
        double top = 0.0, bottom = 0.0, weights = 0.0;
        for (int i = 0; i < h; ++i) {
            const double w = static_cast<double>(i) * i;
            top += w * vSoilValidMeas[static_cast<std::size_t>(i)].dSoilMeasRho;
            bottom += w * vSoilValidMeas[static_cast<std::size_t>(n - 1 - i)].dSoilMeasRho;
            weights += w;
        }
        if (weights > 0.0) {
            top /= weights;
            bottom /= weights;
        } else {
            // Three valid measurements leave only the weight 0: the plain means of the two halves
            // (h = 1: the shallowest and the deepest measurement).
            top = bottom = 0.0;
            for (int i = 0; i < std::max(h, 1); ++i) {
                top += vSoilValidMeas[static_cast<std::size_t>(i)].dSoilMeasRho;
                bottom += vSoilValidMeas[static_cast<std::size_t>(n - 1 - i)].dSoilMeasRho;
            }
            top /= std::max(h, 1);
            bottom /= std::max(h, 1);
        }
        dSoilState[0] = top;
        dSoilState[1] = bottom;
        dSoilState[2] = 0.25 * vSoilValidMeas.back().dSpacing;
        if (g_DeveloperTree == 0)
            iUseStoredModel = 0;
        if (g_DeveloperTree != 0 && iUseStoredModel == 1) {
            vSoilLayers = vTestLayers;
            vSoilLayers.resize(2);
            dSoilState[0] = vSoilLayers[0].dResistivity;
            dSoilState[1] = vSoilLayers[1].dResistivity;
            dSoilState[2] = vSoilLayers[0].dThickness;
        }
        double lower = std::min(top, bottom) * dMinRhoFactor;
        double upper = std::max(top, bottom) * dMaxRhoFactor;
        LimitRatio(dSoilState[0], dSoilState[1], dMaxRhoRatio);
        LimitRatio(lower, upper, dMaxRhoRatio);
        upper = std::min(upper, 1000000.0);
        lower = std::max(lower, 0.01);
        for (int i = 0; i < 2; ++i) {
            dSoilStateMin[i] = lower;
            dSoilStateMax[i] = upper;
        }
        dSoilStateMax[2] = std::min(2.0 * dLast * dMaxHeightFactor, 1000.0);
        dSoilStateMin[2] = std::max({0.5 * dFirst * dMinHeightFactor, 0.1, dSoilStateMax[2] / 1000.0});
        std::copy(std::begin(dSoilStateMin), std::end(dSoilStateMin), dSoilStateFloor);
        return 1;
    }

    // Three layers: over the raw resistivities, in the order of depth.
    int o = 0, g = 0;
    auto rho = [this](int i) { return vSoilValidMeas[static_cast<std::size_t>(i)].dRawRho; };
    for (int i = 1; i < n; ++i) {
        if (rho(i) < rho(o))
            o = i;
        if (rho(i) > rho(g))
            g = i;
    }
    auto extreme = [&](int from, int to, bool largest) {
        double value = rho(from);
        for (int i = from; i < to; ++i)
            value = largest ? std::max(value, rho(i)) : std::min(value, rho(i));
        return value;
    };
    const int t = n / 8 + 2;
    const int u = n - 3;
    double rho1 = 0.0, rho2 = 0.0, rho3 = 0.0, h = 0.0;
    if (t < o && o < u) {
        rho1 = extreme(0, o, true);
        rho3 = extreme(o, n, true);
        rho2 = 0.75 * rho(o);
        h = vSoilValidMeas[static_cast<std::size_t>(o)].dSpacing / 3.0;
    } else if (t < g && g < u) {
        rho1 = extreme(0, g, false);
        rho3 = extreme(g, n, false);
        rho2 = 1.5 * rho(g);
        h = vSoilValidMeas[static_cast<std::size_t>(g)].dSpacing / 3.0;
    } else {
        h = dLast / 5.0;
        rho1 = g >= o ? rho(o) : rho(g);
        rho3 = g >= o ? rho(g) : rho(o);
        rho2 = (rho1 + rho3) / 2.0;
    }
    vSoilLayers = {{h, rho1, 10.0}, {h, rho2, 10.0}, {0.0, rho3, 10.0}};
    LayersToState(vSoilLayers);
    double lower = rho(o) * dMinRhoFactor;
    double upper = rho(g) * dMaxRhoFactor;
    LimitRatio(lower, upper, dMaxRhoRatio);
    for (int i = 0; i < 3; ++i) {
        dSoilStateMin[i] = dSoilStateFloor[i] = lower;
        dSoilStateMax[i] = upper;
    }
    for (int i = 3; i < 5; ++i) {
        dSoilStateMin[i] = dSoilStateFloor[i] = dFirst * dMinHeightFactor;
        dSoilStateMax[i] = dLast * dMaxHeightFactor;
    }
    RaiseHeightLowerLimits();
    return 1;
}

int CSoil::GSIM_GroupEqualMeasurements() {
    const int n = static_cast<int>(vSoilMeas.size());
    for (int i = 0; i < n; ++i)
        vSoilMeas[static_cast<std::size_t>(i)].iEqualMeas = i;
    for (int i = 0; i < n; ++i) {
        const CSoilMeasurement& a = vSoilMeas[static_cast<std::size_t>(i)];
        if (a.iEqualMeas != i)
            continue;
        for (int k = i + 1; k < n; ++k) {
            CSoilMeasurement& b = vSoilMeas[static_cast<std::size_t>(k)];
            if (std::fabs(a.dC1V1 - b.dC1V1) <= kEqualDistance &&
                std::fabs(a.dC1V2 - b.dC1V2) <= kEqualDistance &&
                std::fabs(a.dC2V1 - b.dC2V1) <= kEqualDistance &&
                std::fabs(a.dC2V2 - b.dC2V2) <= kEqualDistance &&
                std::fabs(a.dLength - b.dLength) <= kEqualLength)
                b.iEqualMeas = i;
        }
    }
    return 1;
}

int CSoil::GSIM_CreateSegments() {
    return CreateProbeSegments(nSegmentsPerProbe);
}

int CSoil::GSIM_BuildPairClasses() {
    const int m = nSegmentsPerProbe;
    std::vector<int> keys;
    for (int s = 0; s < nSoilSegments; ++s)
        iPairClass[s][s] = s % m;
    for (int i = 0; i < nSoilSegments; ++i)
        for (int j = i + 1; j < nSoilSegments; ++j) {
            // The difference of the group bits names the pair of probes.
            const int bitI = 1 << (i / m), bitJ = 1 << (j / m);
            const int depthI = i % m, depthJ = j % m;
            const int key =
                std::abs(depthI - depthJ) * 3 + 9 * std::abs(bitI - bitJ) + std::min(depthI, depthJ);
            auto found = std::find(keys.begin(), keys.end(), key);
            const int number = static_cast<int>(found - keys.begin());
            if (found == keys.end())
                keys.push_back(key);
            iPairClass[i][j] = iPairClass[j][i] = number;
        }
    nSoilPairClasses = std::max(static_cast<int>(keys.size()), m);
    return 1;
}

int CSoil::GSIM_PlaceProbeSegments(int measurement) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    dProbeLength = m.dLength;
    return PlaceFourProbes({m.dC1x, 0.0, m.dPx, m.dC2x}, {m.dC1y, 0.0, m.dPy, m.dC2y}, m.dLength);
}

int CSoil::GSIM_ModelResistance(int measurement, double* resistance) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    const double length = m.dLength;
    const double nearest = std::min({m.dC1V1, m.dC1V2, m.dC2V1, m.dC2V2});
    const double top = pTrialModel->vLayers.empty() ? 0.0 : pTrialModel->vLayers[0].dThickness;
    const bool kernel =
        iSoilKernelMode == 0 || (iSoilKernelMode == 2 && 15.0 * length < nearest && top > 2.0 * length);
    if (kernel) {
        *resistance = pM139Slvr->Soil().FourProbeSoilKernel(m.dC1V1, m.dC1V2, m.dC2V1, m.dC2V2);
        return 1;
    }
    if (iSoilKernelMode != 1 && iSoilKernelMode != 2)
        return 1;
    return GSIM_PlaceProbeSegments(measurement) && ComputeProbeVdfMatrix() && SoilVDFtoEquivalent() &&
                   Soil_EquivalentToMeasurement(resistance)
               ? 1
               : 0;
}

void CSoil::GSIM_UpdateRhoFromOhms() {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dRawRho = m.GSIM_GeometricFactor() * m.dRawOhms;
}

void CSoil::GSIM_UpdateOhmsFromRho() {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dRawOhms = m.dRawRho / m.GSIM_GeometricFactor();
}

void CSoil::GSIM_CopyToClipboard() {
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

void CSoil::GSIM_DebugDump() {
    using common::CFormat;
    const double ft = kFeetPerMetre;
    DebugWrite(CFormat("Soil data code (iSoilDataCode):\t\t%d\n", iSoilDataCode));
    DebugWrite(CFormat("Number of soil data (nSoilMeas):\t\t%d\n", nSoilMeas));
    DebugWrite(CFormat("Max Soil resistivity ratio:\t\t\t%.5f\n", dMaxRhoRatio));
    DebugWrite(CFormat("Max Soil Heihgt ratio:\t\t\t\t%.5f\n", dMaxHeightRatio));
    DebugWrite(CFormat("Soil data normalization constant:\t\t%.5f\n", dSoilNormalization));
    DebugWrite(
        "    Cur-1 Cur2(ft) VPrb(ft)  Cur-Sep C1V1(ft) C2V1(ft)     Raw Ohms      Raw Rho        index\n");
    DebugWrite(
        "  X/Y(ft)  X/Y(ft)  X/Y(ft)  Vol-Sep C1V2(ft) C2V2(ft)    Meas Ohms     Meas Rho   Model Ohms\n");
    for (const CSoilMeasurement& m : vSoilMeas) {
        DebugWrite(CFormat("  %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %12.3f %12.3f %d\n", m.dC1x * ft,
                           m.dC2x * ft, m.dPx * ft, m.dCurrentSpacing * ft, m.dC1V1 * ft, m.dC2V1 * ft,
                           m.dRawOhms, m.dRawRho, m.iEqualMeas));
        DebugWrite(CFormat("  %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %12.3f %12.3f %12.3f\n", m.dC1y * ft,
                           m.dC2y * ft, m.dPy * ft, m.dSpacing * ft, m.dC1V2 * ft, m.dC2V2 * ft,
                           m.dSoilMeasOhms, m.dSoilMeasRho, m.dSoilModelOhms));
    }
    DebugWrite(CFormat("Number of segments-soil (nSoilSegments):\t\t%d\n", nSoilSegments));
    for (const CCondSeg* s : vSoilSegments)
        if (s != nullptr)
            DebugWrite(CFormat("  %12.5f %12.5f %12.5f   %12.5f  %12.5f\n", s->dLength, s->dDiameter,
                               s->ptCentre.x, s->ptCentre.y, s->ptCentre.z));
    DebugWrite(CFormat("Number of groups (nSoilGroups):\t\t%d\n", nSoilGroups));
    for (int g = 0; g < nSoilGroups; ++g)
        DebugWrite(CFormat("  %5d %12d %14d \n", g, vSoilSegmentGroup[static_cast<std::size_t>(g)],
                           vSoilSegmentGroup[static_cast<std::size_t>(g) + 1]));
    for (int i = 0; i < nSoilState; ++i)
        DebugWrite(CFormat("  %5d %13.5f %16.5f %16.5f %14.5f \n", i, dSoilState[i], dSoilStateMin[i],
                           dSoilStateMax[i], dSoilDState[i]));
}
