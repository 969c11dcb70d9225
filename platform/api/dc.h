#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/api/geometrytypes.h"
#include "platform/api/image.h"

namespace platform {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

/// A GDI pen: width 0 is the cosmetic one-pixel pen.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    Color color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { Solid, Hatch, Null };
enum class HatchStyle { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = 0xFFFFFF;
    HatchStyle hatch = HatchStyle::Horizontal;
    friend bool operator==(const Brush&, const Brush&) = default;
};

/// The generic family of a font, used to pick a face when the face name is empty.
enum class FontFamily { DontCare, Swiss, Roman, Modern, Script, Decorative };

/// A GDI logical font. Height < 0 is the character height, > 0 the cell height, in device units;
/// escapement is in tenths of a degree, counter-clockwise. An empty face leaves the choice to the
/// family.
struct Font {
    std::string face = "Arial";
    int height = -12;
    int width = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    int escapement = 0;
    FontFamily family = FontFamily::DontCare;
    friend bool operator==(const Font&, const Font&) = default;
};

struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

/// Text alignment flags, values as in GDI so that stored settings keep their meaning.
namespace TextAlign {
constexpr unsigned kLeft = 0;
constexpr unsigned kRight = 2;
constexpr unsigned kCenter = 6;
constexpr unsigned kTop = 0;
constexpr unsigned kBottom = 8;
constexpr unsigned kBaseline = 24;
constexpr unsigned kUpdateCp = 1;
}  // namespace TextAlign

enum class BackgroundMode { Transparent = 1, Opaque = 2 };
enum class RasterOp { CopyPen, NotXorPen, XorPen, Not };
enum class PolyFillMode { Alternate = 1, Winding = 2 };
enum class ArcDirection { CounterClockwise = 1, Clockwise = 2 };
enum class EdgeStyle { Bump, Etched, Raised, Sunken };

/// Sides of DrawEdge, values as in GDI.
namespace EdgeSides {
constexpr unsigned kLeft = 0x1;
constexpr unsigned kTop = 0x2;
constexpr unsigned kRight = 0x4;
constexpr unsigned kBottom = 0x8;
constexpr unsigned kRect = 0xF;
}  // namespace EdgeSides

enum class StretchMode { BlackOnWhite = 1, WhiteOnBlack = 2, ColorOnColor = 3, Halftone = 4 };

/// One corner of a Gouraud-shaded triangle.
struct TriVertex {
    int x = 0;
    int y = 0;
    Color color = 0;
};

struct DeviceCaps {
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzSizeMm = 0;
    int vertSizeMm = 0;
    int horzRes = 0;
    int vertRes = 0;
    bool isPrinter = false;
};

/// A drawing context with GDI semantics: integer device coordinates, selected pen, brush and font,
/// lines that leave out their end pixel, rectangles and ellipses that leave out right and bottom.
/// Texts are Windows-1252 bytes.
class Dc {
public:
    virtual ~Dc() = default;

    // Selected objects; each Select returns the one it replaces.
    virtual Pen SelectPen(const Pen& pen) = 0;
    virtual Brush SelectBrush(const Brush& brush) = 0;
    virtual Font SelectFont(const Font& font) = 0;
    virtual Color SetTextColor(Color color) = 0;
    virtual Color SetBkColor(Color color) = 0;
    virtual BackgroundMode SetBkMode(BackgroundMode mode) = 0;
    virtual unsigned SetTextAlign(unsigned flags) = 0;
    virtual RasterOp SetRop2(RasterOp op) = 0;
    virtual PolyFillMode SetPolyFillMode(PolyFillMode mode) = 0;
    virtual ArcDirection SetArcDirection(ArcDirection direction) = 0;

    // Lines and shapes, outlined with the pen and filled with the brush.
    virtual IntPoint MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(std::span<const IntPoint> points) = 0;
    virtual void Polygon(std::span<const IntPoint> points) = 0;
    virtual void Rectangle(const IntRect& rect) = 0;
    virtual void RoundRect(const IntRect& rect, int cornerWidth, int cornerHeight) = 0;
    virtual void Ellipse(const IntRect& rect) = 0;
    virtual void Arc(const IntRect& rect, IntPoint start, IntPoint end) = 0;
    virtual void Chord(const IntRect& rect, IntPoint start, IntPoint end) = 0;
    virtual void Pie(const IntRect& rect, IntPoint start, IntPoint end) = 0;
    virtual void FillRect(const IntRect& rect, Color color) = 0;
    virtual void SetPixel(int x, int y, Color color) = 0;
    virtual void DrawEdge(const IntRect& rect, EdgeStyle style, unsigned sides) = 0;
    /// Gouraud-shaded triangles over the given corners (GradientFill in triangle mode).
    virtual void GradientTriangles(std::span<const TriVertex> vertices,
                                   std::span<const std::array<int, 3>> triangles) = 0;

    // Text in the selected font, colour, alignment and background mode.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    virtual IntSize GetTextExtent(std::string_view text) = 0;
    virtual TextMetrics GetTextMetrics() = 0;

    // Pictures.
    virtual void StretchBlt(const IntRect& dest, const Image& image, const IntRect& source,
                            StretchMode mode) = 0;
    /// Like StretchBlt, leaving out the source pixels of colour `transparent` (0x00BBGGRR).
    virtual void TransparentBlt(const IntRect& dest, const Image& image, const IntRect& source,
                                Color transparent) = 0;

    // Clipping; nullopt removes the clip.
    virtual void SetClipRect(std::optional<IntRect> rect) = 0;
    virtual void SetClipPolygon(std::span<const IntPoint> points) = 0;
    /// Narrows the clip to the inside of the polygon (by the polygon fill mode's rule); fewer than
    /// three corners leave it as it is.
    virtual void IntersectClipPolygon(std::span<const IntPoint> points) = 0;
    /// Keeps the clip as it is now; RestoreClip brings back the last one kept (nested, as GDI's
    /// SaveDC and RestoreDC do for the clip region).
    virtual void SaveClip() = 0;
    virtual void RestoreClip() = 0;

    virtual DeviceCaps GetDeviceCaps() = 0;
    /// Solid pens selected from now on are drawn at least this wide (device units): a drawing made
    /// for the screen prints its hairlines at a printed line weight. 0 (the default) draws every pen
    /// as selected; contexts that do not print may ignore it.
    virtual void SetMinimumPenWidth(int width) { (void)width; }

    // Print preview: a printer-sized page shown on screen. Other contexts keep these defaults.
    /// True on a print-preview context.
    virtual bool IsPrintPreview() { return false; }
    /// Converts points in place from printer to screen device units (print preview only).
    virtual void PrinterToScreen(std::span<IntPoint> points) { (void)points; }
    /// Origin of the output device's viewport, (0, 0) unless moved.
    virtual IntPoint GetViewportOrigin() { return {}; }
};

}  // namespace platform
