#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "elements/elementclass.h"
#include "elements/polylineelement.h"
#include "solver/elementtype.h"

/// The polygonal line (type 26, "ANN_POL"): a plan annotation drawn as an open line (with an
/// optional arrow head), a closed outline, a filled polygon or a ground-cover area whose volume goes
/// into the bill of materials. No conductor, no segments, nothing in 3-D; one DXF POLYLINE.
class GRD_PolyLine final : public ElementClass<GRD_PolyLine, PolylineElement> {
public:
    static constexpr int kType = ElementType::kPolygonalLine;
    /// Positions in `vParameters`; vertices x, y, z in feet from kVertices on.
    struct Param {
        enum : std::size_t {
            kLineType,
            kLineWidth,
            kMode,
            kLineColour,
            kFillColour,
            kArrowOrThickness,  ///< arrow feet (on when positive) or cover inches in mode 4
            kVertexCount,
            kVertices
        };
    };
    enum Mode { kOpen = 1, kClosed = 2, kFilled = 3, kGroundCover = 4 };

    explicit GRD_PolyLine(ElementHost* host);

    /// The parameters of the polygonal line that other classes' substitutions make through the
    /// vertices (x, y, z in feet): line type and width 1, open, the element's own line and fill
    /// colours, -2 in the arrow place (no arrow head), the count, then the vertices.
    static std::vector<double> SubstitutionParameters(const std::vector<Point3D>& feet);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Vertices with a NaN coordinate go first.
    int IsInsideLimits(const ViewTransform* view, int check) override;
    /// A new vertex at the height of the first, made current.
    void AppendVertex(double x, double y, double z) override;
    /// Vertices within 7 pixels, then the segments (the closing one too unless open) within 8.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    /// A ground cover lists its volume in cubic feet; the other modes list nothing.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// One POLYLINE, closed (70 = 1) unless the line is open.
    int WriteDXF(common::TextFile& file) override;
    void GetDescription(std::string& text) override;
    /// The form GRD_PolyLine: vertices, line type and width, mode, arrow or cover thickness,
    /// colours and layer, with the length, area and volume of what is entered.
    int Properties() override;
    /// The depth of the first vertex; 0 without one.
    double GetDepth() const override;
    /// A vertical two-point line at or below ground becomes a rod, a sloping one a slant
    /// conductor, a level line a polyline conductor; anything else nothing.
    std::unique_ptr<Electrode> SubstituteBuriedConductor();
    std::unique_ptr<Electrode> SubstituteFencePosts();
    /// A two-point line at least 9 ft long that spans no more than 9 ft along x or y becomes an
    /// 8-point circle of a quarter its length (returns 0); 1 when nothing changed.
    int ConvertShortLineToCircle() override;

    int iLineType = 1;
    int iLineWidth = 1;
    int iMode = kOpen;
    int iLineColour = -1;  ///< negative: the element's drawing colour
    int iFillColour = -1;
    double dArrowLength = 0.0;  ///< metres, signed as stored
    double dNewVertexZ = 0.0;   ///< metres: the height new vertices take

protected:
};
