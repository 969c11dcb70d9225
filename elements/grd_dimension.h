#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "elements/handlepointselement.h"
#include "solver/elementtype.h"

/// The label of a dimension line of `metres` length and plan angle `degrees`: the length in
/// inches ("), feet ('), metres (m) or miles (mi) for units 0 to 3, or the angle (" Deg") for 4,
/// with `decimals` (0 to 15) decimals; empty for any other unit.
std::string DimensionLabel(double metres, double degrees, int units, int decimals);

/// Where a dimension's label and arrows go on screen.
struct DimensionLayout {
    int labelHeight = 0;       ///< pixels; no label at 7 or less
    double arrowMetres = 0.0;  ///< at most 15 % of the line
    double escapement = 0.0;   ///< label angle, degrees counter-clockwise
    bool flipped = false;      ///< the label turned by 180 degrees so that it never reads upside down
};
/// The layout of a line of `metres` whose screen direction is (ux, uy) (y down) at `scale` pixels
/// per metre.
DimensionLayout LayOutDimension(double metres, double ux, double uy, double scale, double textHeight,
                                double arrowSize, int textMode);

/// The dimension line (type 31, "DIM_LIN"): an annotation of the 2-D editor between two points with
/// arrow heads and a label stating its length or its plan angle. No model membership, no segments,
/// not drawn in 3-D, no DXF. Its handles are its ends: drag mode 0 moves the line, 1 its start,
/// 2 its end (placing draws the end out), and a dragged end snaps to the model.
class GRD_Dimension final : public ElementClass<GRD_Dimension, HandlePointsElement> {
public:
    static constexpr int kType = ElementType::kDimensionLine;
    /// Positions in `vParameters`: the ends and sizes in feet, the rest codes.
    struct Param {
        enum : std::size_t {
            kStartX,
            kStartY,
            kStartZ,
            kEndX,
            kEndY,
            kEndZ,
            kLineStyle,
            kLineWidth,
            kLineColour,
            kArrowSize,
            kArrowStyle,
            kTextHeight,
            kFontFace,
            kBold,
            kItalic,
            kUnits,
            kDecimals,
            kTextMode,
            kCount
        };
    };

    explicit GRD_Dimension(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Enlarged, with room for the arrows and the label.
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    int WriteDXF(common::TextFile& file) override;
    void GetDescription(std::string& text) override;
    /// The form GRD_DIMENSION; a radio group left without a choice keeps the element's value.
    int Properties() override;
    /// The text height and the arrow size together (metres).
    void SetLength(double length) override;
    double GetLength() override;
    /// Plan angle in degrees, 0 for a line shorter than 1 mm in plan.
    double PlanAngle() const;

    Point3D ptStart;
    Point3D ptEnd;

protected:
    std::vector<Point3D*> PlanPoints() override { return {&ptStart, &ptEnd}; }
};
