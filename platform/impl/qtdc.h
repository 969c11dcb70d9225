#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QRegion>

#include "platform/api/dc.h"

class QFont;
class QPainter;
class QPen;
class QBrush;
class QRect;

namespace platform {

/// A drawing context on a QPainter, with GDI semantics: a widget, an image, a printer or PDF file, or
/// an SVG generator. The painter must be active for the lifetime of the QtDc; the QtDc sets its own
/// pen, brush, font, clip and composition mode on it and restores the painter's state when destroyed.
///
/// On raster devices (images, widgets) one-pixel pens are drawn pixel by pixel so that lines leave
/// out exactly their end pixel and styled lines follow the cosmetic dash patterns; raster operations
/// (NOTXOR rubber bands) work there only. Vector devices draw Qt lines and ignore raster operations.
class QtDc final : public Dc {
public:
    explicit QtDc(QPainter& painter);
    ~QtDc() override;
    QtDc(const QtDc&) = delete;
    QtDc& operator=(const QtDc&) = delete;

    /// Reports these caps instead of the device's own (a preview drawing a printer's page).
    void OverrideDeviceCaps(const DeviceCaps& caps) { m_capsOverride = caps; }

    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    Font SelectFont(const Font& font) override;
    Color SetTextColor(Color color) override;
    Color SetBkColor(Color color) override;
    BackgroundMode SetBkMode(BackgroundMode mode) override;
    unsigned SetTextAlign(unsigned flags) override;
    RasterOp SetRop2(RasterOp op) override;
    PolyFillMode SetPolyFillMode(PolyFillMode mode) override;
    ArcDirection SetArcDirection(ArcDirection direction) override;

    IntPoint MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(std::span<const IntPoint> points) override;
    void Polygon(std::span<const IntPoint> points) override;
    void Rectangle(const IntRect& rect) override;
    void RoundRect(const IntRect& rect, int cornerWidth, int cornerHeight) override;
    void Ellipse(const IntRect& rect) override;
    void Arc(const IntRect& rect, IntPoint start, IntPoint end) override;
    void Chord(const IntRect& rect, IntPoint start, IntPoint end) override;
    void Pie(const IntRect& rect, IntPoint start, IntPoint end) override;
    void FillRect(const IntRect& rect, Color color) override;
    void SetPixel(int x, int y, Color color) override;
    void DrawEdge(const IntRect& rect, EdgeStyle style, unsigned sides) override;
    void GradientTriangles(std::span<const TriVertex> vertices,
                           std::span<const std::array<int, 3>> triangles) override;

    void TextOut(int x, int y, std::string_view text) override;
    IntSize GetTextExtent(std::string_view text) override;
    TextMetrics GetTextMetrics() override;

    void StretchBlt(const IntRect& dest, const Image& image, const IntRect& source,
                    StretchMode mode) override;
    void TransparentBlt(const IntRect& dest, const Image& image, const IntRect& source,
                        Color transparent) override;

    void SetClipRect(std::optional<IntRect> rect) override;
    void SetClipPolygon(std::span<const IntPoint> points) override;
    void IntersectClipPolygon(std::span<const IntPoint> points) override;
    void SaveClip() override;
    void RestoreClip() override;

    DeviceCaps GetDeviceCaps() override;
    void SetMinimumPenWidth(int width) override;

private:
    enum class ArcKind { Arc, Chord, Pie };
    class ShapeScope;

    void DrawArcShape(ArcKind kind, const IntRect& rect, IntPoint start, IntPoint end);
    /// Draws the open path through `points` with the selected pen, leaving out the last point.
    void StrokePath(std::span<const IntPoint> points);
    void PixelLine(IntPoint from, IntPoint to, int& patternPos, const QRect& visible);
    QPen MakeQPen() const;
    QBrush MakeQBrush() const;

    QPainter& m_painter;
    bool m_raster = false;
    Pen m_pen;
    int m_minimumPenWidth = 0;
    Brush m_brush;
    Font m_font;
    Color m_textColor = 0x000000;
    Color m_bkColor = 0xFFFFFF;
    BackgroundMode m_bkMode = BackgroundMode::Opaque;
    unsigned m_textAlign = 0;
    RasterOp m_rop = RasterOp::CopyPen;
    PolyFillMode m_fillMode = PolyFillMode::Alternate;
    /// The clips SaveClip kept: none while the painter did not clip.
    std::vector<std::optional<QRegion>> m_savedClips;
    ArcDirection m_arcDirection = ArcDirection::CounterClockwise;
    IntPoint m_position;
    std::optional<DeviceCaps> m_capsOverride;
    std::unique_ptr<QFont> m_qfont;
};

}  // namespace platform
