#include "elements/postarrayelement.h"

#include <cmath>

#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solvermodel.h"

int PostArrayElement::HasManyPosts() {
    return postpath::HasManyPosts(dPathLength, dPostSpacing) ? 1 : 0;
}

void PostArrayElement::AppendVertex(double x, double y, double) {
    InsertVertexAt(vVertices.size(), Point3D(x, y, VertexHeight()));
    iDragMode = static_cast<int>(vVertices.size());
    dPathLength = postpath::PlanLength(vVertices);
}

std::vector<postpath::Post> PostArrayElement::Posts() const {
    return postpath::Posts(vVertices, dPostSpacing);
}

bool PostArrayElement::EquivalentModeOn() const {
    const M139Slvr* solver = SegmentingSolver();
    return solver && solver->pModel && solver->pModel->GetOptions().iEquivalentMode;
}

int PostArrayElement::AddPostArraySegments(const std::vector<Point3D>& path, const SegmentPlan& plan,
                                           int group, int elementIndex) {
    M139Slvr* solver = SegmentingSolver();
    if (!solver)
        return 0;
    const int firstPost = solver->vContribSegs.Count();
    const int postMode = plan.equivalent ? CCondSeg::kContributingSegment : CCondSeg::kConductorSegment;
    std::vector<int> unused;
    std::vector<CCondSeg*> spans(path.size(), nullptr);
    for (std::size_t k = 1; k < path.size() && plan.withSpans; ++k) {
        const Point3D p(path[k - 1].x, path[k - 1].y, plan.spanHeight);
        const Point3D q(path[k].x, path[k].y, plan.spanHeight);
        if (!(std::hypot(q.x - p.x, q.y - p.y) > 0.0))
            continue;
        spans[k] = plan.equivalent ? AddPostArraySegment(group, CCondSeg::kBuried, p, q, dEquivDiameter,
                                                         plan.spanResistance, plan.permeability, elementIndex,
                                                         CCondSeg::kEquivalentSegment, unused, unused)
                                   : AddPostArraySegment(group, CCondSeg::kAerial, p, q, plan.spanDiameter,
                                                         plan.spanResistance, plan.permeability, elementIndex,
                                                         CCondSeg::kConductorSegment, unused, unused);
    }
    // A set-aside post is linked to the conductor of its span and, when it opens the span, to the
    // one of the span before (it stands at their junction); the end post of an open path to the
    // last one only.
    CCondSeg* last = nullptr;
    for (const postpath::Post& post : postpath::Posts(path, dPostSpacing)) {
        CCondSeg* own = last;
        CCondSeg* before = nullptr;
        if (post.opensSpan) {
            own = spans[static_cast<std::size_t>(post.span)];
            before = last;
            last = own;
        }
        std::vector<int> spare;
        std::vector<int>& a = own ? own->vEquivalenced : unused;
        std::vector<int>& b = before ? before->vEquivalenced : spare;
        CCondSeg* segment = AddPostArraySegment(
            group, CCondSeg::kBuried, Point3D(post.x, post.y, 0.0), Point3D(post.x, post.y, -dBurialDepth),
            dPostDiameter, plan.postResistance, plan.permeability, elementIndex, postMode, a, b);
        if (segment && !plan.postType.empty()) {
            segment->sCondType = plan.postType;
            segment->sCondSize = plan.postSize;
        }
        unused.clear();
    }
    if (plan.equivalent && postpath::IsClosed(path))
        LinkEquivalentSegment(last, firstPost);
    return 1;
}
