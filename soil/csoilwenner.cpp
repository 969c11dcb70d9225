// The Wenner method: four probes in a line at equal spacing a, current through the outer pair,
// voltage across the inner pair.

#include <algorithm>
#include <cmath>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "soil/csoil.h"

// Faults are gathered in one text and handed over together at the end, so a bad probe length does
// not hide a bad spacing. The general checks run for any argument; 1 adds those of the single
// measurements, numbered from 1.
int CSoil::Wenner_SoilDataChecks(int perMeasurement) {
    using common::CFormat;
    std::string text;
    if (nSoilMeas <= 0)
        AddDataFault(text, "No Data\r\n");
    AddNonPositiveFaults(text, {{dProbeDiameter, "Probe diameter must be greter than zero\r\n"},
                                {dProbeLength, "Probe length must be greter than zero\r\n"},
                                {dAnalysisFrequency, "Invalid Meter Operating Frequency\r\n"}});
    if (perMeasurement == 1)
        for (std::size_t i = 0; i < vSoilMeas.size(); ++i) {
            const CSoilMeasurement& m = vSoilMeas[i];
            const int number = static_cast<int>(i) + 1;
            // The negated comparison also catches NaN, which a plain test for <= 0 would let
            // through.
            if (!(m.dRawOhms > 0.0))
                AddDataFault(
                    text, CFormat("Invalid Resistance Measurement #%d (%.2f Ohms)\r\n", number, m.dRawOhms));
            if (!(m.dRawRho > 0.0))
                AddDataFault(text, CFormat("Invalid Resistivity Measurement #%d (%.2f Ohm-meters)\r\n",
                                           number, m.dRawRho));
            if (!(m.dSpacing > 0.0))
                AddDataFault(text, CFormat("Invalid Probe Separation in Measurement #%d\r\n", number));
        }
    return ReportDataChecks(text, RawDataConsistent(kWennerMethod));
}

bool CSoil::Wenner_CompareSpacing(const CSoilMeasurement& a, const CSoilMeasurement& b) {
    return a.dSpacing < b.dSpacing;
}

int CSoil::Wenner_InitState() {
    if (!BeginProbeStart("Wenner_InitState", Wenner_CompareSpacing))
        return 0;
    // Reading the ends as the smallest and largest spacing relies on the valid measurements being
    // in Wenner_CompareSpacing order and not empty after BeginProbeStart.
    const double aFirst = vSoilValidMeas.front().dSpacing;
    const double aLast = vSoilValidMeas.back().dSpacing;
    dPlotRange = 1.5 * aLast;
    if (nSoilLayers == 2) {
        LineTwoLayerStart(aFirst, aLast, false);
        return 1;
    }
    LineThreeLayerStart(aLast / 5.0);
    const auto [lower, upper] = SetThreeLayerResistivityLimits();
    for (SoilLayer& layer : vSoilLayers)
        layer.dResistivity = std::clamp(layer.dResistivity, lower, upper);
    double hLower = aFirst * dMinHeightFactor, hUpper = aLast * dMaxHeightFactor;
    LimitRatio(hLower, hUpper, dMaxHeightRatio);
    // A three-layer state holds three resistivities, then two thicknesses, so these limits are for
    // entries 3 and 4. They stay within 0.1 and 1000: a lower limit of 0.04 becomes 0.1.
    SetStateLimits(3, 5, std::max(hLower, 0.1), std::min(hUpper, 1000.0));
    // The state first, so that the raised height limits follow the starting layers.
    LayersToState(vSoilLayers);
    RaiseHeightLowerLimits();
    return 1;
}

int CSoil::Wenner_PlaceProbeSegments(int measurement) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(measurement)];
    const double a = m.dSpacing;
    // A spacing of 2 puts the probes at 0, 2, 4 and 6 on one line.
    return PlaceFourProbes({0.0, a, 2.0 * a, 3.0 * a}, {0.0, 0.0, 0.0, 0.0}, m.dLength);
}

int CSoil::Wenner_RecommendLayers() {
    const int layers = nSoilLayers;
    // The set-up runs with three layers just to get starting resistivities; no fit is made. The
    // user's layer count is put back before the result is tested, so the early return keeps it
    // too.
    nSoilLayers = 3;
    const int ready = Wenner_SetupInterpretation();
    nSoilLayers = layers;
    if (!ready || vSoilLayers.size() < 3)
        return 0;
    const double r1 = vSoilLayers[0].dResistivity, r2 = vSoilLayers[1].dResistivity;
    const double r3 = vSoilLayers[2].dResistivity;
    // Resistivities of 100, 50, 20 only fall, so two layers are advised; 100, 20, 50 turn back and
    // call for three. Equal neighbours fail the strict tests and also give three.
    const bool monotone = (r1 < r2 && r2 < r3) || (r1 > r2 && r2 > r3);
    return static_cast<int>(
        KyrMessageBox(monotone ? "Two-Layer Selection Recommended" : "Three-Layer Selection Recommended"));
}

int CSoil::Wenner_MarkOutliers() {
    int marked = 0;
    // The deviation is relative to the model: with 10 ohms modelled, 15 or 5 measured is excluded
    // and 14 stays. Measurements without a positive model value are passed over, which also avoids
    // dividing by zero, and those already excluded are not counted again.
    for (CSoilMeasurement& m : vSoilMeas)
        if (m.iExcluded == 0 && m.dSoilModelOhms > 0.0 &&
            std::fabs(m.dSoilMeasOhms - m.dSoilModelOhms) / m.dSoilModelOhms >= 0.5) {
            m.iExcluded = 1;
            ++marked;
        }
    return marked;
}
