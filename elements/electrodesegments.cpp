// Segments that elements add to the solver.

#include <cmath>
#include <memory>

#include "common/cformat.h"
#include "elements/electrode.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/segmentationscope.h"
#include "solver/segmenttable.h"

// Turns an element's conductor and end points into solver segments. The conductor is looked up
// once and handed to AddSegment for each piece, while SegmentsFit tells beforehand whether a table
// has room, as AddSegment itself does not check. Post array segments go through the same
// AddSegment, but into a table of the solver chosen by their kind. The solver comes from
// SegmentingSolver and may be null, which each user handles.
std::optional<Electrode::SegmentConductor> Electrode::ConductorForSegments() {
    SegmentConductor conductor;
    if (!GetConductorParameters(conductor.resistance, conductor.diameter, conductor.permeability))
        return std::nullopt;
    return conductor;
}

bool Electrode::SegmentsFit(const SegmentTable& segments, double count) {
    // The sum is formed in floating point, so a huge count cannot overflow an int. Reaching the
    // limit exactly still fits.
    if (segments.Count() + count <= M139Slvr::kMostSegments)
        return true;
    // Without a solver the refusal goes unreported, but the answer is still false.
    if (M139Slvr* solver = SegmentingSolver()) {
        solver->ReportWarning("\r\n" +
                              common::CFormat("The element %s would make %.0f segments, and the model more "
                                              "than the %d a segmentation may make",
                                              sName.c_str(), count, M139Slvr::kMostSegments) +
                              "\r\n");
    }
    return false;
}

int Electrode::AddSegment(SegmentTable& segments, int group, const Point3D& a, const Point3D& b,
                          const SegmentConductor& conductor, int elementIndex) {
    // Placement is 1 here. Diameter goes before resistance, the reverse of GetConductorParameters;
    // all are doubles, so the compiler would not notice a swap.
    return AddSegment(segments, group, 1, a, b, conductor.diameter, conductor.resistance,
                      conductor.permeability, elementIndex);
}

int Electrode::AddSegment(SegmentTable& segments, int group, int placement, const Point3D& a,
                          const Point3D& b, double diameter, double resPerMetre, double permeability,
                          int elementIndex) {
    M139Slvr* solver = SegmentingSolver();
    CCondSeg& segment =
        segments.Append(std::make_unique<CCondSeg>(solver ? solver->AttachedModel() : nullptr, solver));
    segment.pOwner = this;
    segment.ptEnd1 = a;
    segment.ptEnd2 = b;
    segment.dDiameter = diameter;
    segment.sCondType = sCondName;
    segment.sCondSize = sCondSize;
    segment.dResistancePerLength = resPerMetre;
    segment.dRelPermeability = permeability;
    segment.iGroup = group;
    segment.iPlacement = placement;
    segment.iElementIndex = elementIndex;
    segment.iKind = CCondSeg::kConductorSegment;
    // Runs last, once the ends, diameter and kind are set.
    segment.UpdateGeometry(1);
    return 1;
}

CCondSeg* Electrode::AddPostArraySegment(int group, int placement, const Point3D& a, const Point3D& b,
                                         double diameter, double resPerMetre, double permeability,
                                         int elementIndex, int selector, std::vector<int>& indicesA,
                                         std::vector<int>& indicesB) {
    M139Slvr* solver = SegmentingSolver();
    if (!solver)
        return nullptr;
    // Contributing segments have their own table; conductor and equivalent ones share the other.
    const bool contributing = selector == CCondSeg::kContributingSegment;
    SegmentTable& table = contributing ? solver->ContributingSegments() : solver->ConductorSegments();
    AddSegment(table, group, placement, a, b, diameter, resPerMetre, permeability, elementIndex);
    // AddSegment returns a status, not the segment, so the new one is fetched as the table's last
    // entry.
    CCondSeg* segment = table.At(table.Count() - 1);
    if (contributing) {
        indicesA.push_back(table.Count() - 1);
        indicesB.push_back(table.Count() - 1);
    } else if (selector != CCondSeg::kConductorSegment) {
        segment->sCondType = "Equivalent";
        // The size text is made from the natural logarithm: a diameter of 0.01 gives 4.605 and so
        // "EQ_4.6".
        segment->sCondSize = common::CFormat("EQ_%.1f", std::fabs(std::log(diameter)));
    }
    // Replaces the conductor kind that AddSegment has set.
    segment->iKind = selector;
    return segment;
}

void Electrode::LinkEquivalentSegment(CCondSeg* segment, int index) {
    M139Slvr* solver = SegmentingSolver();
    // The index counts in the contributing table, as those collected by AddPostArraySegment do. A
    // null segment or an index out of range is ignored.
    if (segment && solver && index >= 0 && index < solver->ContributingSegments().Count())
        segment->vEquivalenced.push_back(index);
}

M139Slvr* Electrode::SegmentingSolver() const {
    M139Slvr* current = SegmentationScope::Current();
    // The solver of the running segmentation goes before the element's own, which may be null.
    return current != nullptr ? current : pM139Slvr;
}
