/*
 * Keeps a post array's path level and its length current while vertices are edited, checks the
 * spacing, turns the path into solver segments and splits it into one array per span. Post
 * positions and counts come from postpath, so the count checked before segmentation is the count
 * then laid. AppendVertex and DragTo renew the cached dPathLength, on which HasManyPosts relies.
 * In AddPostArraySegments the span conductors come first, because each post is then linked to the
 * conductors it touches.
 */
#include "elements/postarrayelement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "common/cformat.h"
#include "render/glsolids.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solvermodel.h"

// Reads the cached dPathLength, not the vertices, so code that moves vertices has to renew it
// first. The interval count is rounded: at 3 m spacing, 16.5 m gives 5.5, hence 6 and the answer
// 1, while 16.4 m gives 5 and 0.
int PostArrayElement::HasManyPosts() {
    return postpath::HasManyPosts(dPathLength, dPostSpacing) ? 1 : 0;
}

void PostArrayElement::AppendVertex(double x, double y, double) {
    InsertVertexAt(vVertices.size(), Point3D(x, y, VertexHeight()));
    // The drag mode counts vertices from 1, so the new size is the number of the vertex just added
    // at the end.
    iDragMode = static_cast<int>(vVertices.size());
    dPathLength = postpath::PlanLength(vVertices);
}

int PostArrayElement::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y,
                             double z, int keyFlags) {
    const int snapped = PolylineElement::DragTo(edit, state, x, y, z, keyFlags);
    // Levelled only after the base class has applied its snaps and neighbour slide, since those
    // may change z as well.
    const double height = VertexHeight();
    for (Point3D& v : vVertices)
        v.z = height;
    dPathLength = postpath::PlanLength(vVertices);
    return snapped;
}

std::string PostArrayElement::ClassValueFault() {
    // This test has to come first: Intervals caps a span at kMostPostsPerSpan, so a span needing
    // 30000 posts would enter the count below as only 20000. A spacing that is not positive passes
    // here and counts as one post per span.
    if (dPostSpacing > 0.0 && !postpath::SpacingFits(vVertices, dPostSpacing))
        return common::CFormat(
            "has a post spacing of %g m, at which a span holds more than the %d posts a span may "
            "have",
            dPostSpacing, postpath::kMostPostsPerSpan);
    // Spans that each fit can still exceed the array's limit together: six of 20000 posts make
    // 120000, above 100000.
    const double posts = postpath::PostCount(vVertices, dPostSpacing);
    if (posts > postpath::kMostPosts)
        return common::CFormat("has %.0f posts, more than the %d an array may have", posts,
                               postpath::kMostPosts);
    return {};
}

std::string PostArrayElement::SpacingRefusal() const {
    // The negated comparison also refuses a NaN spacing.
    if (!(dPostSpacing > 0.0))
        return "ERROR: Post spacing must be positive.";
    if (!postpath::SpacingFits(vVertices, dPostSpacing))
        return common::CFormat("ERROR: A span holds more than %d posts at this spacing.",
                               postpath::kMostPostsPerSpan);
    return {};
}

std::vector<postpath::Post> PostArrayElement::Posts() const {
    return postpath::Posts(vVertices, dPostSpacing);
}

std::string PostArrayElement::LocationLine() const {
    const auto& p = vParameters;
    const std::size_t first = m_options.vertices.first;
    // Both x and y must be there, so the size has to exceed the index of y.
    const bool held = p.size() > first + 1;
    return common::CFormat("Location: x=%.3f', y=%.3f'\r\n", held ? p[first] : 0.0,
                           held ? p[first + 1] : 0.0);
}

bool PostArrayElement::EquivalentModeOn() const {
    const M139Slvr* solver = SegmentingSolver();
    return solver && solver->AttachedModel() && solver->AttachedModel()->GetOptions().iEquivalentMode;
}

int PostArrayElement::AddPostArraySegments(const std::vector<Point3D>& path, const SegmentPlan& plan,
                                           int group, int elementIndex) {
    M139Slvr* solver = SegmentingSolver();
    if (!solver)
        return 0;
    // Spans and posts, counted before the first is laid.
    if (!SegmentsFit(solver->ConductorSegments(),
                     static_cast<double>(path.size()) + postpath::PostCount(path, dPostSpacing)))
        return 0;
    // Taken before anything is laid, so that it marks where this array's entries in the
    // contributing list begin; the closing link at the end needs it.
    const int firstPost = solver->ContributingSegments().Count();
    const int postMode = plan.equivalent ? CCondSeg::kContributingSegment : CCondSeg::kConductorSegment;
    std::vector<int> unused;
    // Indexed by the span's end vertex, as Post::span is. Slot 0 stays null, and so do spans
    // without plan length and, for a plan of posts only, all of them.
    std::vector<CCondSeg*> spans(path.size(), nullptr);
    for (std::size_t k = 1; k < path.size() && plan.withSpans; ++k) {
        const Point3D p(path[k - 1].x, path[k - 1].y, plan.spanHeight);
        const Point3D q(path[k].x, path[k].y, plan.spanHeight);
        // Posts skips the same spans, so no post will look for a conductor here.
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
        // Traced over spans A and B of an open path: the first post gets A alone, the posts inside
        // A get A, the post opening B gets B and A, and the end post gets B. The end post's span
        // equals the path size, beyond the vector, so spans may be indexed only for a post that
        // opens its span.
        if (post.opensSpan) {
            own = spans[static_cast<std::size_t>(post.span)];
            before = last;
            last = own;
        }
        std::vector<int> spare;
        // References, so that the call works on the conductors' own lists. Without a conductor,
        // two separate scratch vectors take their place.
        std::vector<int>& a = own ? own->vEquivalenced : unused;
        std::vector<int>& b = before ? before->vEquivalenced : spare;
        // Only the buried part becomes a segment, from z = 0 down to the burial depth; dPostLength
        // plays no part.
        CCondSeg* segment = AddPostArraySegment(
            group, CCondSeg::kBuried, Point3D(post.x, post.y, 0.0), Point3D(post.x, post.y, -dBurialDepth),
            dPostDiameter, plan.postResistance, plan.permeability, elementIndex, postMode, a, b);
        if (segment && !plan.postType.empty()) {
            segment->sCondType = plan.postType;
            segment->sCondSize = plan.postSize;
        }
        unused.clear();
    }
    // A closed path has no end post, so the last span's conductor has not yet met the post at its
    // far end, which is the array's first one.
    if (plan.equivalent && postpath::IsClosed(path))
        LinkEquivalentSegment(last, firstPost);
    return 1;
}

int PostArrayElement::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    if (vVertices.size() < 2)
        return 0;
    // Without a list to fill, the call only tells whether the array can be exploded.
    if (!pieces)
        return 1;
    // Brings the parameters up to date before the pieces are cloned from this element.
    GeometryToParameters();
    const bool closed = postpath::IsClosed(vVertices);
    std::vector<std::unique_ptr<Electrode>> made;
    for (std::size_t k = 1; k < vVertices.size(); ++k) {
        const Point3D& p = vVertices[k - 1];
        const Point3D& q = vVertices[k];
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        if (!(length > 0.0))
            continue;
        std::vector<Point3D> path = {p, q};
        // The vertex shared with the next piece (or, on a closed path, with the first) keeps the
        // one post it had: this piece ends at its own last post instead.
        if (k + 1 < vVertices.size() || closed) {
            // A 12 m span at 3 m has m = 4 and t = 0.75, so the piece ends at 9 m and carries
            // posts at 0, 3, 6 and 9 m; the post at 12 m belongs to the next piece.
            const int m = std::max(1, postpath::Intervals(length, dPostSpacing));
            const double t = static_cast<double>(m - 1) / m;
            path = {p};
            // With a single interval the piece keeps one vertex, which postpath gives exactly one
            // post.
            if (m > 1)
                path.push_back(p + (q - p) * t);
        }
        std::unique_ptr<Electrode> piece = Clone();
        auto& array = static_cast<PostArrayElement&>(*piece);
        array.SetVertices(std::move(path));
        // The clone still carries the whole path in its parameters, so the new vertices are
        // written there before the geometry is read back.
        array.GeometryToParameters();
        array.ParametersToGeometry();
        array.UpdateConductorRadius();
        made.push_back(std::move(piece));
    }
    return HandOverPieces(made, *pieces);
}

void PostArrayElement::DrawPostPrisms(double radius) const {
    // The length includes the buried part: a 3 m post buried 0.6 m runs from -0.6 m to 2.4 m.
    const double top = dPostLength - dBurialDepth;
    for (const postpath::Post& post : Posts())
        DrawHexPrism(Point3D(post.x, post.y, -dBurialDepth), Point3D(post.x, post.y, top), radius);
}
