#pragma once

#include <memory>
#include <string>
#include <vector>

#include "elements/polylineelement.h"
#include "elements/postpath.h"

class CCondSeg;

/// What the fence and the steel post array share: posts at a regular spacing along a polyline,
/// their count by the one rule of postpath, and the segments the solver gets: per span one
/// horizontal conductor (or, for a long array in the model's equivalent mode, a buried
/// equivalent conductor standing for the posts, which are then set aside) and the posts.
class PostArrayElement : public PolylineElement {
public:
    /// 1 when the path has more than five post intervals.
    int HasManyPosts() override;
    /// The new vertex lies at the height of the array's vertices and becomes current.
    void AppendVertex(double x, double y, double z) override;
    /// Moves in plan only: the vertices stay at the array's height, which its depth parameter
    /// holds, so that a drag in a side view cannot leave the drawing apart from the model.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    /// One array of the same data per span. A piece that is not the last of an open path ends at
    /// its own last post, so that a vertex two spans share keeps its one post and the pieces
    /// together have exactly the posts of the array. 0 for a path of fewer than two vertices.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;
    /// The posts (metres) as every output of the array shows them.
    std::vector<postpath::Post> Posts() const;
    /// Every post in 3-D: a hexagonal prism of `radius` metres from its foot at the burial depth up
    /// to its top.
    void DrawPostPrisms(double radius) const;

    double dPostLength = 0.0;     ///< metres, buried part included
    double dBurialDepth = 0.0;    ///< metres, positive downwards
    double dPostSpacing = 0.0;    ///< metres
    double dPostDiameter = 0.0;   ///< metres
    double dEquivDiameter = 1.0;  ///< metres, the equivalent conductor's
    double dPathLength = 0.0;     ///< plan length of the path, metres

protected:
    using PolylineElement::PolylineElement;

    /// Refuses a spacing at which a span needs more than postpath::kMostPostsPerSpan posts, or
    /// the array more than postpath::kMostPosts.
    std::string ClassValueFault() override;

    /// The height (metres) the vertices lie at.
    virtual double VertexHeight() const = 0;
    /// The form's refusal of the spacing: "ERROR: Post spacing must be positive." or "ERROR: A span
    /// holds more than <n> posts at this spacing." (postpath::kMostPostsPerSpan); empty when it fits.
    std::string SpacingRefusal() const;
    /// "Location: x=..', y=..'" of the first vertex as the parameters hold it (0, 0 without one),
    /// the last line of the data check's reports.
    std::string LocationLine() const;
    /// True when the model the array is segmented for has its equivalent mode on.
    bool EquivalentModeOn() const;

    /// The conductors of one segmentation.
    struct SegmentPlan {
        double spanHeight = 0.0;      ///< metres
        double spanDiameter = 0.0;    ///< metres
        double spanResistance = 0.0;  ///< ohm per metre
        bool withSpans = true;        ///< false: posts only
        double postResistance = 0.0;  ///< ohm per metre
        double permeability = 1.0;
        std::string postType;  ///< empty: the element's conductor
        std::string postSize;
        bool equivalent = false;  ///< the spans stand for the posts, set aside
    };
    /// The segments of the plan along `path`; returns 0 without a solver.
    int AddPostArraySegments(const std::vector<Point3D>& path, const SegmentPlan& plan, int group,
                             int elementIndex);
};
