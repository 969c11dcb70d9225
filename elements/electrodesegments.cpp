// Segments that elements add to the solver.

#include <cmath>
#include <memory>

#include "common/cformat.h"
#include "elements/electrode.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/segmenttable.h"

int Electrode::AddSegment(SegmentTable& segments, int group, int placement, const Point3D& a,
                          const Point3D& b, double diameter, double resPerMetre, double permeability,
                          int elementIndex) {
    CCondSeg& segment =
        segments.Append(std::make_unique<CCondSeg>(pM139Slvr ? pM139Slvr->pModel : nullptr, pM139Slvr));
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
    segment.UpdateGeometry(1);
    return 1;
}

CCondSeg* Electrode::AddPostArraySegment(int group, int placement, const Point3D& a, const Point3D& b,
                                         double diameter, double resPerMetre, double permeability,
                                         int elementIndex, int selector, std::vector<int>& indicesA,
                                         std::vector<int>& indicesB) {
    if (!pM139Slvr)
        return nullptr;
    const bool contributing = selector == CCondSeg::kContributingSegment;
    SegmentTable& table = contributing ? pM139Slvr->vContribSegs : pM139Slvr->vCondSegs;
    AddSegment(table, group, placement, a, b, diameter, resPerMetre, permeability, elementIndex);
    CCondSeg* segment = table.At(table.Count() - 1);
    if (contributing) {
        indicesA.push_back(table.Count() - 1);
        indicesB.push_back(table.Count() - 1);
    } else if (selector != CCondSeg::kConductorSegment) {
        segment->sCondType = "Equivalent";
        segment->sCondSize = common::CFormat("EQ_%.1f", std::fabs(std::log(diameter)));
    }
    segment->iKind = selector;
    return segment;
}

void Electrode::LinkEquivalentSegment(CCondSeg* segment, int index) {
    if (segment && pM139Slvr && index >= 0 && index < pM139Slvr->vContribSegs.Count())
        segment->vEquivalenced.push_back(index);
}
