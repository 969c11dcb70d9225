#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/api/dc.h"

namespace platform::testing {

/// A drawing context that draws nothing and records every call with its integer arguments, so that
/// tests of drawing code can compare the exact calls.
///
/// Each call has a stable text form: the name, then the arguments in order, comma-separated, no
/// spaces. Points are written x,y; rectangles left,top,right,bottom; colours as 0xBBGGRR (six upper-case
/// hex digits, red in the low byte, as stored); enums by name; texts in double quotes. Examples:
///   "MoveTo(0,0)"  "LineTo(10,20)"  "SelectPen(Solid,0,0x0000FF)"  "SelectBrush(Hatch,0x000000,Cross)"
///   "SelectBrush(Solid,0xFFFFFF)"  "SelectFont(\"Arial\",-12,0,700,0,1,900)"  "Rectangle(0,0,10,5)"
///   "Arc(0,0,10,10,10,5,0,5)"  "FillRect(0,0,4,4,0x00FF00)"  "SetClipRect(none)"  "TextOut(5,6,\"Ab\")"
///   "GradientTriangles(0,0,0x0000FF,9,0,0x00FF00,0,9,0xFF0000|0,1,2)"  "GetTextExtent(\"Ab\")"
///   "StretchBlt(0,0,20,20,img=4x4,0,0,4,4,ColorOnColor)"  "DrawEdge(0,0,10,10,Sunken,15)"
/// The font is written face,height,width,weight,italic,underline,escapement, followed by its family
/// when one is set; a hatch brush adds its hatch. Queries (GetTextExtent, GetTextMetrics, GetDeviceCaps) are
/// recorded too unless switched off.
///
/// Text measures are simple and deterministic: with h = |font height| (16 when the height is 0) and
/// w = the font width when positive else max(1, h / 2), a text of n bytes measures (n × w, h); the
/// metrics are height h, ascent h - h/5, descent h/5, no leading, average and maximum width w.
/// Escapement does not change the extent (as with GDI). Device caps default to a 96 dpi 800×600
/// screen of 212×159 mm and can be set.
class RecordingDc final : public Dc {
public:
    struct Call {
        std::string name;
        /// Integer arguments in order: enums by value, colours as 0x00BBGGRR, points and rectangles
        /// flattened, text arguments left out (see `text`).
        std::vector<long long> args;
        /// The text argument of TextOut and GetTextExtent, else empty.
        std::string text;
        /// The stable text form, e.g. "LineTo(10,20)".
        std::string form;
    };

    RecordingDc();

    // Inspection.
    const std::vector<Call>& Calls() const { return m_calls; }
    /// Text forms of all calls, one per line, each line ending in '\n'.
    std::string Text() const;
    /// Text forms of the calls, in order.
    std::vector<std::string> Forms() const;
    /// Text forms of the calls with the given name only.
    std::vector<std::string> Forms(std::string_view name) const;
    void Clear() { m_calls.clear(); }
    /// Whether GetTextExtent, GetTextMetrics and GetDeviceCaps are recorded (default true).
    void SetRecordQueries(bool record) { m_recordQueries = record; }
    void SetDeviceCaps(const DeviceCaps& caps) { m_caps = caps; }
    /// Makes the context a print preview whose printer-to-screen conversion scales by
    /// numerator / denominator (rounded half away from zero), with the given viewport origin.
    void SetPrintPreview(int numerator, int denominator, IntPoint viewportOrigin);

    // Current state.
    const Pen& CurrentPen() const { return m_pen; }
    const Brush& CurrentBrush() const { return m_brush; }
    const Font& CurrentFont() const { return m_font; }
    Color TextColor() const { return m_textColor; }
    Color BkColor() const { return m_bkColor; }
    BackgroundMode BkMode() const { return m_bkMode; }
    unsigned TextAlignFlags() const { return m_textAlign; }
    RasterOp Rop2() const { return m_rop; }
    PolyFillMode FillMode() const { return m_fillMode; }
    ArcDirection Direction() const { return m_arcDirection; }
    IntPoint CurrentPosition() const { return m_position; }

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

    bool IsPrintPreview() override { return m_previewDenominator != 0; }
    void PrinterToScreen(std::span<IntPoint> points) override;
    IntPoint GetViewportOrigin() override { return m_viewportOrigin; }

private:
    class Recorder;
    IntSize Measure(std::string_view text) const;

    std::vector<Call> m_calls;
    bool m_recordQueries = true;
    DeviceCaps m_caps;
    Pen m_pen;
    Brush m_brush;
    Font m_font;
    Color m_textColor = 0x000000;
    Color m_bkColor = 0xFFFFFF;
    BackgroundMode m_bkMode = BackgroundMode::Opaque;
    unsigned m_textAlign = 0;
    RasterOp m_rop = RasterOp::CopyPen;
    PolyFillMode m_fillMode = PolyFillMode::Alternate;
    ArcDirection m_arcDirection = ArcDirection::CounterClockwise;
    IntPoint m_position;
    int m_previewNumerator = 1;
    int m_previewDenominator = 0;  // 0: not a print preview
    IntPoint m_viewportOrigin;
};

}  // namespace platform::testing
