// The segment model shared by the four-electrode methods: four vertical probes cut into segments,
// pair classes of equal mutual VDFs, and the resistance of the arrangement.

#include <cmath>
#include <map>

#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"

namespace {

/// Resistance per metre of a probe segment, ohms: steel rod, small beside the soil's.
constexpr double kProbeResistancePerMetre = 0.0001728;

}  // namespace

// Replaces all segments by new ones with the properties common to every probe; centre and length
// come later from PlaceFourProbes. Entry g of vSoilSegmentGroup is the first segment of group g
// and the extra last entry the end: four groups of 5 give 0, 5, 10, 15, 20.
int CSoil::CreateProbeSegments(int perProbe) {
    nSoilSegments = nSoilGroups * perProbe;
    DeleteSegments();
    AllocateSegmentArrays();
    for (int g = 0; g <= nSoilGroups; ++g)
        vSoilSegmentGroup[static_cast<std::size_t>(g)] = g * perProbe;
    for (CCondSeg*& segment : vSoilSegments) {
        segment = new CCondSeg(pTrialModel, pM139Slvr);
        segment->dDiameter = dProbeDiameter;
        segment->dResistancePerLength = kProbeResistancePerMetre;
        segment->iPlacement = CCondSeg::kBuried;
        segment->UpdateGeometry(1);
    }
    return 1;
}

// positions gives each probe's place on the line in whole units, so equal differences must mean
// equal distances.
int CSoil::BuildLinePairClasses(const std::array<int, 4>& positions) {
    const int m = nSegmentsPerProbe;
    std::map<int, int> classes;
    // Self terms are numbered by depth alone, apart from the mutual classes; both numberings start
    // at 0, hence the larger count at the end.
    for (int s = 0; s < nSoilSegments; ++s)
        iPairClass[s][s] = s % m;
    for (int s = 0; s < nSoilSegments; ++s)
        for (int t = s + 1; t < nSoilSegments; ++t) {
            const int gs = positions[static_cast<std::size_t>(s / m)];
            const int gt = positions[static_cast<std::size_t>(t / m)];
            const int ks = s % m, kt = t % m;
            // Unique because the last two terms are built from numbers below m. With m = 5,
            // segments 1 and 3 of probes two places apart give 50 + 10 + 1 = 61, wherever the two
            // probes stand.
            const int key = m * m * std::abs(gs - gt) + m * std::abs(ks - kt) + std::min(ks, kt);
            // A known key keeps its class; a new one takes the next number, so classes run from 0
            // without gaps.
            const auto [it, added] = classes.emplace(key, static_cast<int>(classes.size()));
            iPairClass[s][t] = iPairClass[t][s] = it->second;
        }
    nSoilPairClasses = std::max(static_cast<int>(classes.size()), m);
    return 1;
}

// Needs the 4 * nSegmentsPerProbe segments of CreateProbeSegments. All probes share one
// segmentation, and if that fails no segment is touched.
int CSoil::PlaceFourProbes(const std::array<double, 4>& x, const std::array<double, 4>& y, double length) {
    std::vector<ProbeSegment> pieces;
    if (!Soil_SetupProbeSegmentation(length, pieces))
        return 0;
    const int m = nSegmentsPerProbe;
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < m; ++k) {
            CCondSeg& segment = *vSoilSegments[static_cast<std::size_t>(g * m + k)];
            const ProbeSegment& piece = pieces[static_cast<std::size_t>(k)];
            segment.ptCentre.Set(x[static_cast<std::size_t>(g)], y[static_cast<std::size_t>(g)],
                                 piece.dCentreZ);
            segment.dLength = piece.dLength;
            segment.SetVerticalFromCentre();
        }
    return 1;
}
