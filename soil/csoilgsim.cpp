// The instrument soil method: each measurement is one voltage probe of a field arrangement with two
// current electrodes and a voltage reference probe at the origin, anywhere in plan.

#include <algorithm>
#include <cmath>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "soil/csoil.h"
#include "soil/soildatamessages.h"
#include "soil/soilstartstate.h"

namespace {

// Orders by equivalent depth, so that after the sort front() is the shallowest measurement and
// back() the deepest. The strict comparison is what the standard sorts require of equal depths.
bool ShallowerFirst(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return a.GSIM_EquivalentDepth() < b.GSIM_EquivalentDepth();
}

}  // namespace

// Returns 1 when the data can be used, else shows the faults and returns 0. Fewer than two
// measurements end the checks at once.
int CSoil::GSIM_SoilDataChecks() {
    using common::CFormat;
    if (nSoilMeas < 2) {
        KyrMessageBox("No Data...");
        return 0;
    }
    std::string text;
    // Bounded by the count and by the list, so a count larger than the list reads nothing beyond
    // it.
    for (int i = 0; i < nSoilMeas && i < static_cast<int>(vSoilMeas.size()); ++i) {
        const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
        const std::string name = SoilMeasurementName(m, i);
        if (!(m.dRawOhms > 0.0) || !(m.dRawRho > 0.0))
            text += NonpositiveResistanceText(m, i) + "\r\n";
        const double model = m.GSIM_GeometricFactor() * m.dRawOhms;
        // A relative test: for 125 ohm-metres the two may differ by about 0.05. Unlike the
        // driven-rod checks, a mismatch here fails by itself and stops at the first one, showing
        // the faults gathered so far with it.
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
        text += kNonPositiveProbeLength;
    if (!(dAnalysisFrequency > 0.0))
        text += kNonPositiveFrequency;
    if (!(dProbeDiameter > 0.0))
        text += kNonPositiveProbeDiameter;
    if (text.empty())
        return 1;
    KyrMessageBox(text);
    return 0;
}

// Sets the starting state and its limits from the valid measurements in order of depth: two
// resistivities and a height, or three resistivities and two heights.
int CSoil::GSIM_InitState() {
    if (!BeginProbeStart("GSIM_InitState", ShallowerFirst))
        return 0;
    const int n = nSoilValidMeas;
    const double dFirst = vSoilValidMeas.front().GSIM_EquivalentDepth();
    const double dLast = vSoilValidMeas.back().GSIM_EquivalentDepth();
    dPlotRange = 1.5 * dLast;

    if (nSoilLayers == 2) {
        // Weights i² from the outermost measurement of each half inwards.
        const int h = n / 2;
        double top = 0.0, bottom = 0.0, weights = 0.0;
        for (int i = 0; i < h; ++i) {
            // The outermost measurement has weight 0 and those nearer the middle count more. Six
            // readings of 100, 110, 130, 340, 380 and 400 have weights 0, 1, 4 from each end: the
            // top is (110 + 4·130) / 5 = 126, the bottom (380 + 4·340) / 5 = 348. With an odd
            // count the middle reading is left out.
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
            // max(h, 1) keeps the divisor above zero should h be 0; a single measurement would
            // then serve as both top and bottom.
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
        if (StoredStartAllowed())
            TakeStoredTwoLayerStart();
        // The limits follow the measured means even when a stored start has just replaced the
        // state.
        double lower = std::min(top, bottom) * dMinRhoFactor;
        double upper = std::max(top, bottom) * dMaxRhoFactor;
        LimitRatio(dSoilState[0], dSoilState[1], dMaxRhoRatio);
        LimitRatio(lower, upper, dMaxRhoRatio);
        SetTwoLayerResistivityLimits(lower, upper);
        dSoilStateMax[2] = std::min(2.0 * dLast * dMaxHeightFactor, 1000.0);
        // The maximum must be set first, because the last term keeps it within 1000 times the
        // minimum. A maximum of 200 m raises a minimum of 0.1 m to 0.2 m.
        dSoilStateMin[2] = std::max({0.5 * dFirst * dMinHeightFactor, 0.1, dSoilStateMax[2] / 1000.0});
        std::copy(std::begin(dSoilStateMin), std::end(dSoilStateMin), dSoilStateFloor);
        return 1;
    }

    // Three layers: over the raw resistivities, in the order of depth.
    vSoilLayers = ThreeLayerStart(
        vSoilValidMeas, [](const CSoilMeasurement& m) { return m.dSpacing; }, dLast / 5.0);
    LayersToState(vSoilLayers);
    double lower = 0.0, upper = 0.0;
    RawResistivityRange(vSoilValidMeas, lower, upper);
    lower *= dMinRhoFactor;
    upper *= dMaxRhoFactor;
    LimitRatio(lower, upper, dMaxRhoRatio);
    SetStateLimits(0, 3, lower, upper);
    // Entries 3 and 4 are the heights, bounded by the shallowest and the deepest equivalent depth.
    SetStateLimits(3, 5, dFirst * dMinHeightFactor, dLast * dMaxHeightFactor);
    RaiseHeightLowerLimits();
    return 1;
}

// Gives segment pairs with the same geometry the same class number. Diagonal entries are numbered
// by depth and the others by key, both from 0, so a number means something different on and off
// the diagonal.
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
            // With up to three segments per probe the depth terms stay below 9 and do not run into
            // the probe term. Segments 1 and 5 give 3·1 + 9·1 + 1 = 13, and so do 2 and 4, the
            // same two depths with the probes exchanged.
            const int key =
                std::abs(depthI - depthJ) * 3 + 9 * std::abs(bitI - bitJ) + std::min(depthI, depthJ);
            auto found = std::find(keys.begin(), keys.end(), key);
            // The class is the key's position in order of first appearance. It is read before
            // push_back, which may move the list and invalidate the iterator.
            const int number = static_cast<int>(found - keys.begin());
            if (found == keys.end())
                keys.push_back(key);
            iPairClass[i][j] = iPairClass[j][i] = number;
        }
    // Large enough for both numberings, the keys and the m diagonal depths.
    nSoilPairClasses = std::max(static_cast<int>(keys.size()), m);
    return 1;
}

// Places the four probes of one measurement in the order first current electrode, reference at the
// origin, voltage probe, second current electrode. dProbeLength is overwritten and keeps the
// length of the measurement placed last.
int CSoil::GSIM_PlaceProbeSegments(int measurement) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    dProbeLength = m.dLength;
    return PlaceFourProbes({m.dC1x, 0.0, m.dPx, m.dC2x}, {m.dC1y, 0.0, m.dPy, m.dC2y}, m.dLength);
}
