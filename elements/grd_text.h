#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "elements/pointelement.h"
#include "solver/elementtype.h"

/// The annotation text (type 17, "ANN_TXT"): one or more lines of text at a point of the ground
/// model, drawn in the 2-D editor with its own font, height, angle and colour, and written to DXF
/// as a TEXT entity. The text is the element's NAME; since NAME is one line of the file, line
/// breaks are stored as the escapes backslash-r and backslash-n, and a backslash as two.
class GRD_Text final : public ElementClass<GRD_Text, PointElement> {
public:
    static constexpr int kType = ElementType::kAnnotationText;
    /// Positions in `vParameters`: the point and the height in feet, the angle in degrees.
    struct Param {
        enum : std::size_t {
            kX,
            kY,
            kZ,
            kHeight,
            kAngle,
            kWeight,
            kItalic,
            kUnderline,
            kFontFace,
            kPlacementView,
            kColour,
            kCount
        };
    };

    explicit GRD_Text(ElementHost* host);

    /// The lines of a stored text: the pieces between the four-character breaks; no lines for an
    /// empty text, and no empty last line after a final break.
    static std::vector<std::string> SplitLines(std::string_view text);
    /// The typed text of a stored one: backslash-n a line feed, backslash-r a carriage return, a
    /// backslash before any other character dropped (so a doubled one gives one); a final lone
    /// backslash stays.
    static std::string UnescapeText(std::string_view text);
    /// The stored text of a typed one; UnescapeText gives it back exactly.
    static std::string EscapeText(std::string_view text);
    /// Tenths of a degree brought into -1800 .. 1800 after a turn.
    static int WrapAngle(int tenths);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Remembers the kind of view the text is placed in: it shows only in such views.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    /// Clamps the height to 0.01 .. 10 m first.
    int IsInsideLimits(const ViewTransform* view, int check) override;
    /// A text is never snapped to the grid.
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// Inside the turned block of the last drawing.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    /// The lines in the text's font, or their outline box when smaller than 5 pixels.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int WriteDXF(common::TextFile& file) override;
    /// The properties form GRD_Text.
    int Properties() override;
    void SetLength(double length) override;
    double GetLength() override;
    void SetColor(platform::Color colour) override;
    platform::Color GetColor() override;
    int IsVisible(const EditorViewState& state, int viewMode, int ignored) override;
    int IsEditable(const EditorViewState& state, int viewMode, int ignored) override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;

    // ptPosition: the top-left corner of the first line on screen.
    double dTextHeight = 0.0;  ///< metres
    int iAngle = 0;            ///< tenths of a degree, counter-clockwise
    int iWeight = 0;           ///< 0 normal, 1 bold
    int bItalic = 0;
    int bUnderline = 0;
    int iFontFace = 0;       ///< 0 Arial, 1 Times, 2 Courier
    int iPlacementView = 0;  ///< 0 every view, else the view kind it shows in
    platform::Color iColor = 0;
    int nTextWidth = 0;   ///< pixels, widest line of the last drawing
    int nTextHeight = 0;  ///< pixels, the block of the last drawing

private:
    bool ShowsIn(int viewMode) const;
    /// The corners of the turned block at the last drawing's size, in screen pixels.
    std::vector<Point3D> BlockCorners(const ViewTransform& view) const;
};
