#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "elements/handlepointselement.h"

/// What the two ground mats share (the rectangular and the non-uniform one): a grid of buried
/// conductors in two families of straight lines, across each other in a horizontal plane, inside
/// a rectangular outline turned about its centre. The corners of the outline are the handles
/// (drag modes 1 to 4; the outline picks the whole mat): a dragged corner goes to the cursor while
/// the opposite one stays, the mat keeping its turn and counts. Both are drawn in plan or edge-on,
/// drawn in 3-D, written to DXF, listed, exploded and intersected through their lines alike; the
/// classes add how their lines are spaced and transformed, their form and solver model.
class GroundMat : public HandlePointsElement {
public:
    using Line = std::pair<Point3D, Point3D>;

    void UpdateConductorRadius() override;
    double GetConductorDiameter() const override;
    /// Crossings of a segment in the mat's plane with the searched lines.
    int IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    /// Where an end of a segment in the mat's plane meets a searched line.
    int IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) override;
    /// The layer's pen; the plan view in views 1 and 4, the mat edge-on in views 2 and 3.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// Each line a cylinder of the conductor radius (at least the view's smallest radius).
    void Draw3D(GlDrawContext& context) override;
    /// A DXF LINE per conductor line, the first family first.
    int WriteDXF(common::TextFile& file) override;
    /// One horizontal conductor row per listed line (ListedLines).
    int GetConductorList(std::vector<ConductorListItem>& items) override;
    /// One horizontal conductor per listed line; 0 with `pieces` as it was when one of them
    /// cannot be made.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;
    /// 0 when the data library lacks the conductor or with the mesh fault reported; the smallest
    /// spacing let through is three conductor diameters, less the rounding noise of spacings that
    /// went through the geometry and back.
    int Check(int& remove) override;
    /// SetDepth puts every point at the depth; the depth is the mat's plane's.
    double GetDepth() const override { return -PlaneZ(); }

    double dCondRadius = 0.0;
    double dAngle = 0.0;  ///< radians, counter-clockwise from the world x axis
    double dCos = 1.0;
    double dSin = 0.0;

protected:
    /// How the class appears in its DXF refusals, whether its dimension setting is tested before
    /// the drawing factor, and how thick its second family is drawn in 3-D, as a fraction of the
    /// first (so that crossing cylinders do not flicker into each other).
    struct MatTraits {
        const char* className;
        bool dxfDimensionsFirst;
        double secondFamilyRadius;
    };
    GroundMat(ElementHost* host, MatTraits traits);

    /// The corners in the world in the order the corner handles take them.
    virtual std::array<Point3D, 4> Outline() const = 0;
    /// The mat spanned anew by a diagonal of its outline, both ends in the mat's own (unturned)
    /// frame about the new centre: `dragged` the corner `corner` (0 to 3), `opposite` the one
    /// across from it.
    virtual void SpanDiagonal(std::size_t corner, const Point3D& dragged, const Point3D& opposite,
                              double centreX, double centreY) = 0;
    std::vector<Point3D> Handles() const final;
    /// The corner to the cursor, the opposite one where it is; SpanDiagonal does the rest.
    int MoveHandle(ElementEditState& edit, const EditorViewState& state, int corner, const Point3D& to) final;
    /// Height of the mat's plane, metres.
    virtual double PlaneZ() const = 0;
    /// The conductor lines in the world, the first family (constant own x), then the second.
    virtual std::array<std::vector<Line>, 2> Families() const = 0;
    /// What the crossing and junction searches test, and what the plan view draws: by default
    /// the lines of both families, the first family first.
    virtual std::vector<Line> SearchedLines() const;
    virtual void DrawSideView(platform::Dc& dc, const ViewTransform& view) = 0;

    /// The lines of the conductor list and the explosion, in units of `feetPerUnit` feet (so that
    /// a class converts its lines as it always did), all at `depthFeet`.
    struct ListedLines {
        std::vector<Line> lines;
        double feetPerUnit = 1.0;
        double depthFeet = 0.0;
    };
    /// May bring the parameters up to date first.
    virtual ListedLines LinesToList() = 0;
    /// What the data check finds of the mat's meshes; no text when they stand. `removes`: the mat
    /// is left out of the analysis without a warning; otherwise the text is the warning that ends
    /// the segmentation.
    struct MeshFault {
        std::string text;
        bool removes = false;
    };
    /// The meshes checked against the smallest spacing (feet) the check lets through, with the
    /// parameters up to date.
    virtual MeshFault FindMeshFault(double smallestSpacing) const = 0;
    /// Meshes finer than this many conductor diameters are left out of the analysis.
    static constexpr double kMinimumDiameters = 3.0;

private:
    /// The searched lines, and a square at each corner of a selected mat.
    void DrawPlanView(platform::Dc& dc, const ViewTransform& view);
    /// The conductor's diameter from the library (none, after the solver's note, when the library
    /// lacks it) and the parameters brought up to date: the smallest spacing (feet) the data check
    /// lets through.
    std::optional<double> CheckedSmallestSpacing();

    MatTraits m_traits;
};
