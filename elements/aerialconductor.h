#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "elements/formbinding.h"

#include "elements/polylineelement.h"

class CxDialog;

/// A conductor strung through the air along a polyline of vertices (z is the height above
/// ground): what the shield conductor and the overhead conductor share. PARAMETERS start with the
/// vertex count n and the n triples x, y, z (feet); a class may add values after them.
class AerialConductor : public PolylineElement {
public:
    struct Param {
        enum : std::size_t { kVertexCount, kVertices };
    };

    /// The new vertex takes the height of new vertices and becomes current.
    void AppendVertex(double x, double y, double z) override;
    void UpdateConductorRadius() override;
    double GetLength() override;
    int GetPointList(std::vector<Point3D>& points) override;
    /// The conductor's polyline through its vertices, while LSA_TYPE is 2.
    int GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>& items) override;
    /// The supports as a DXF polyline, refused for a dimension setting other than 2-D or 3-D.
    int WriteDXF(common::TextFile& file) override;
    /// A rod, a horizontal conductor or a polyline ground conductor when the vertices lie so below
    /// ground; none otherwise.
    std::unique_ptr<Electrode> SubstituteBuriedConductor();

    /// Count and triples (feet) of the vertices, as the parameters begin.
    static std::vector<double> VertexParameters(const std::vector<Point3D>& feet);

    double dNewVertexZ = 0.0;  ///< metres: the height of vertices appended with the mouse

protected:
    /// `labelMargin`: the labelled screen rectangle's margin in pixels, 0 for the conductor's own.
    AerialConductor(ElementHost* host, int labelMargin);

    /// The data check: the conductor must be in the library; vertices closer than `fraction`
    /// conductor diameters to the next are merged for the analysis without a warning (the element
    /// keeps them); fewer than two vertices left ask the caller to leave the element out.
    int CheckVertexSpacing(int& remove, double fraction);
    /// Aerial segments (placement 2) along the parameters' vertices, close vertices left out as
    /// the check says.
    int AddAerialSegments(SegmentTable& segments, int group, int elementIndex, double fraction);
    /// The translucent striking sphere of an element whose striking factor exceeds 1, at the
    /// higher of the two ends.
    /// The conductor through `points` in the layer's pen (segments of 2 pixels or less as small
    /// circles; with `thick`, a conductor wider than 6 pixels as its outline) and the selection
    /// markers on the vertices.
    void DrawConductor2D(platform::Dc& dc, const ViewTransform& view, const std::vector<Point3D>& points,
                         bool thick);
    void DrawStrikingSphere(GlDrawContext& context, const Point3D& first, const Point3D& last) const;

    /// The lightning check box of the vertex-table form.
    static constexpr int kLightningButton = 4;
    /// What a class adds to the vertex-table form the aerial conductors share.
    struct VertexFormSteps {
        /// The class's own items (the lightning check box among them), after the table's.
        std::function<void(CxDialog&)> show;
        /// Edit boxes of the class that must hold numbers at OK.
        std::span<const elementform::ParameterField> checkedBoxes;
        /// The class's own items taken back; it may append its values to the parameters, which
        /// begin with the table's vertices.
        std::function<void(CxDialog&, std::vector<double>& parameters)> apply;
    };
    /// Runs the vertex-table form of `file`: the vertices in the table with its insert, delete and
    /// height buttons, the unit, the first vertex's height, the name, group, conductor and layer
    /// items, and the class's steps; a conductor left with fewer than two vertices is refused.
    int RunVertexForm(const char* file, const VertexFormSteps& steps);
};
