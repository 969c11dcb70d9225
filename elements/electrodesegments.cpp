// Segments that elements add to the solver.

#include <cmath>

#include "common/cformat.h"
#include "elements/electrode.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

/// Selectors of a post array's segment: the solver's segment list, its contributing segments.
constexpr int kSegmentList = 0;
constexpr int kContributingList = 1;

}  // namespace

int Electrode::AddSegment(std::vector<CCondSeg*>& segments, int group, int placement, const Point3D& a,
                          const Point3D& b, double diameter, double resPerMetre, double permeability,
                          int elementIndex) {
    auto* segment = new CCondSeg(pM139Slvr ? pM139Slvr->pM139Data : nullptr, pM139Slvr);
    segments.push_back(segment);
    segment->pOwner = this;
    segment->p1 = a;
    segment->p2 = b;
    segment->dDiameter = diameter;
    segment->sCondType = sCondName;
    segment->sCondSize = sCondSize;
    segment->dResPerLength = resPerMetre;
    segment->dRelPermeability = permeability;
    segment->iGroup = group;
    segment->iPlacement = placement;
    segment->iElementIndex = elementIndex;
    segment->iKind = 0;
    return segment->UpdateGeometry(1);
}

CCondSeg* Electrode::AddPostArraySegment(int group, int placement, const Point3D& a, const Point3D& b,
                                         double diameter, double resPerMetre, double permeability,
                                         int elementIndex, int selector, std::vector<int>& indicesA,
                                         std::vector<int>& indicesB) {
    if (!pM139Slvr)
        return nullptr;
    std::vector<CCondSeg*>& list =
        selector == kContributingList ? pM139Slvr->vContribSegs : pM139Slvr->vCondSegs;
    AddSegment(list, group, placement, a, b, diameter, resPerMetre, permeability, elementIndex);
    CCondSeg* segment = list.back();
    if (selector == kContributingList) {
        const int index = static_cast<int>(list.size()) - 1;
        indicesA.push_back(index);
        indicesB.push_back(index);
    } else if (selector != kSegmentList) {
        segment->sCondType = "Equivalent";
        segment->sCondSize = common::CFormat("EQ_%.1f", std::fabs(std::log(diameter)));
    }
    segment->iKind = selector;
    return segment;
}

void Electrode::LinkEquivalentSegment(CCondSeg* segment, int index) {
    if (segment && pM139Slvr && index >= 0 && index < static_cast<int>(pM139Slvr->vContribSegs.size()))
        segment->vEquivalenced.push_back(index);
}
