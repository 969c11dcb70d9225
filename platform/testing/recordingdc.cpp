#include "platform/testing/recordingdc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::testing {
namespace {

const char* Name(PenStyle s) {
    switch (s) {
        case PenStyle::Solid:
            return "Solid";
        case PenStyle::Dash:
            return "Dash";
        case PenStyle::Dot:
            return "Dot";
        case PenStyle::DashDot:
            return "DashDot";
        case PenStyle::DashDotDot:
            return "DashDotDot";
        case PenStyle::Null:
            return "Null";
    }
    return "?";
}
const char* Name(BrushStyle s) {
    switch (s) {
        case BrushStyle::Solid:
            return "Solid";
        case BrushStyle::Hatch:
            return "Hatch";
        case BrushStyle::Null:
            return "Null";
    }
    return "?";
}
const char* Name(HatchStyle s) {
    switch (s) {
        case HatchStyle::Horizontal:
            return "Horizontal";
        case HatchStyle::Vertical:
            return "Vertical";
        case HatchStyle::ForwardDiagonal:
            return "ForwardDiagonal";
        case HatchStyle::BackwardDiagonal:
            return "BackwardDiagonal";
        case HatchStyle::Cross:
            return "Cross";
        case HatchStyle::DiagonalCross:
            return "DiagonalCross";
    }
    return "?";
}
const char* Name(BackgroundMode m) {
    return m == BackgroundMode::Opaque ? "Opaque" : "Transparent";
}
const char* Name(RasterOp op) {
    switch (op) {
        case RasterOp::CopyPen:
            return "CopyPen";
        case RasterOp::NotXorPen:
            return "NotXorPen";
        case RasterOp::XorPen:
            return "XorPen";
        case RasterOp::Not:
            return "Not";
    }
    return "?";
}
const char* Name(PolyFillMode m) {
    return m == PolyFillMode::Winding ? "Winding" : "Alternate";
}
const char* Name(ArcDirection d) {
    return d == ArcDirection::Clockwise ? "Clockwise" : "CounterClockwise";
}
const char* Name(EdgeStyle s) {
    switch (s) {
        case EdgeStyle::Bump:
            return "Bump";
        case EdgeStyle::Etched:
            return "Etched";
        case EdgeStyle::Raised:
            return "Raised";
        case EdgeStyle::Sunken:
            return "Sunken";
    }
    return "?";
}
const char* Name(FontFamily f) {
    switch (f) {
        case FontFamily::DontCare:
            return "DontCare";
        case FontFamily::Swiss:
            return "Swiss";
        case FontFamily::Roman:
            return "Roman";
        case FontFamily::Modern:
            return "Modern";
        case FontFamily::Script:
            return "Script";
        case FontFamily::Decorative:
            return "Decorative";
    }
    return "?";
}
const char* Name(StretchMode m) {
    switch (m) {
        case StretchMode::BlackOnWhite:
            return "BlackOnWhite";
        case StretchMode::WhiteOnBlack:
            return "WhiteOnBlack";
        case StretchMode::ColorOnColor:
            return "ColorOnColor";
        case StretchMode::Halftone:
            return "Halftone";
    }
    return "?";
}

}  // namespace

// Builds one call record: its integer arguments and its text form side by side.
class RecordingDc::Recorder {
public:
    explicit Recorder(std::string_view name) { m_call.name = std::string(name); }

    Recorder& Int(long long v) {
        m_call.args.push_back(v);
        Sep();
        m_form += std::to_string(v);
        return *this;
    }
    template <class E>
    Recorder& Enum(E e) {
        m_call.args.push_back(static_cast<long long>(e));
        Sep();
        m_form += Name(e);
        return *this;
    }
    Recorder& Colour(Color c) {
        m_call.args.push_back(c & 0xFFFFFF);
        Sep();
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c & 0xFFFFFF));
        m_form += buf;
        return *this;
    }
    Recorder& Point(IntPoint p) { return Int(p.x).Int(p.y); }
    Recorder& Rect(const IntRect& r) { return Int(r.left).Int(r.top).Int(r.right).Int(r.bottom); }
    Recorder& Points(std::span<const IntPoint> points) {
        for (const IntPoint& p : points)
            Point(p);
        return *this;
    }
    Recorder& Quoted(std::string_view text) {
        Sep();
        m_form += '"';
        m_form += text;
        m_form += '"';
        return *this;
    }
    Recorder& Text(std::string_view text) {
        m_call.text = std::string(text);
        return Quoted(text);
    }
    Recorder& Word(std::string_view word) {
        Sep();
        m_form += word;
        return *this;
    }
    /// Starts a new argument group after '|' (used between vertices and triangles).
    Recorder& Group() {
        m_form += '|';
        m_first = true;
        return *this;
    }
    void To(std::vector<Call>& calls) {
        m_call.form = m_call.name + "(" + m_form + ")";
        calls.push_back(std::move(m_call));
    }

private:
    void Sep() {
        if (!m_first)
            m_form += ',';
        m_first = false;
    }
    Call m_call;
    std::string m_form;
    bool m_first = true;
};

RecordingDc::RecordingDc() {
    m_caps.logPixelsX = 96;
    m_caps.logPixelsY = 96;
    m_caps.horzRes = 800;
    m_caps.vertRes = 600;
    m_caps.horzSizeMm = 212;
    m_caps.vertSizeMm = 159;
    m_caps.isPrinter = false;
}

std::string RecordingDc::Text() const {
    std::string out;
    for (const Call& c : m_calls) {
        out += c.form;
        out += '\n';
    }
    return out;
}

std::vector<std::string> RecordingDc::Forms() const {
    std::vector<std::string> out;
    out.reserve(m_calls.size());
    for (const Call& c : m_calls)
        out.push_back(c.form);
    return out;
}

std::vector<std::string> RecordingDc::Forms(std::string_view name) const {
    std::vector<std::string> out;
    for (const Call& c : m_calls)
        if (c.name == name)
            out.push_back(c.form);
    return out;
}

Pen RecordingDc::SelectPen(const Pen& pen) {
    Recorder("SelectPen").Enum(pen.style).Int(pen.width).Colour(pen.color).To(m_calls);
    return std::exchange(m_pen, pen);
}

Brush RecordingDc::SelectBrush(const Brush& brush) {
    Recorder r("SelectBrush");
    r.Enum(brush.style).Colour(brush.color);
    if (brush.style == BrushStyle::Hatch)
        r.Enum(brush.hatch);
    r.To(m_calls);
    return std::exchange(m_brush, brush);
}

Font RecordingDc::SelectFont(const Font& font) {
    Recorder r("SelectFont");
    r.Quoted(font.face)
        .Int(font.height)
        .Int(font.width)
        .Int(font.weight)
        .Int(font.italic)
        .Int(font.underline)
        .Int(font.escapement);
    if (font.family != FontFamily::DontCare)
        r.Enum(font.family);
    r.To(m_calls);
    return std::exchange(m_font, font);
}

Color RecordingDc::SetTextColor(Color color) {
    Recorder("SetTextColor").Colour(color).To(m_calls);
    return std::exchange(m_textColor, color);
}

Color RecordingDc::SetBkColor(Color color) {
    Recorder("SetBkColor").Colour(color).To(m_calls);
    return std::exchange(m_bkColor, color);
}

BackgroundMode RecordingDc::SetBkMode(BackgroundMode mode) {
    Recorder("SetBkMode").Enum(mode).To(m_calls);
    return std::exchange(m_bkMode, mode);
}

unsigned RecordingDc::SetTextAlign(unsigned flags) {
    Recorder("SetTextAlign").Int(flags).To(m_calls);
    return std::exchange(m_textAlign, flags);
}

RasterOp RecordingDc::SetRop2(RasterOp op) {
    Recorder("SetRop2").Enum(op).To(m_calls);
    return std::exchange(m_rop, op);
}

PolyFillMode RecordingDc::SetPolyFillMode(PolyFillMode mode) {
    Recorder("SetPolyFillMode").Enum(mode).To(m_calls);
    return std::exchange(m_fillMode, mode);
}

ArcDirection RecordingDc::SetArcDirection(ArcDirection direction) {
    Recorder("SetArcDirection").Enum(direction).To(m_calls);
    return std::exchange(m_arcDirection, direction);
}

IntPoint RecordingDc::MoveTo(int x, int y) {
    Recorder("MoveTo").Int(x).Int(y).To(m_calls);
    return std::exchange(m_position, IntPoint{x, y});
}

void RecordingDc::LineTo(int x, int y) {
    Recorder("LineTo").Int(x).Int(y).To(m_calls);
    m_position = {x, y};
}

void RecordingDc::Polyline(std::span<const IntPoint> points) {
    Recorder("Polyline").Points(points).To(m_calls);
}

void RecordingDc::Polygon(std::span<const IntPoint> points) {
    Recorder("Polygon").Points(points).To(m_calls);
}

void RecordingDc::Rectangle(const IntRect& rect) {
    Recorder("Rectangle").Rect(rect).To(m_calls);
}

void RecordingDc::RoundRect(const IntRect& rect, int cornerWidth, int cornerHeight) {
    Recorder("RoundRect").Rect(rect).Int(cornerWidth).Int(cornerHeight).To(m_calls);
}

void RecordingDc::Ellipse(const IntRect& rect) {
    Recorder("Ellipse").Rect(rect).To(m_calls);
}

void RecordingDc::Arc(const IntRect& rect, IntPoint start, IntPoint end) {
    Recorder("Arc").Rect(rect).Point(start).Point(end).To(m_calls);
}

void RecordingDc::Chord(const IntRect& rect, IntPoint start, IntPoint end) {
    Recorder("Chord").Rect(rect).Point(start).Point(end).To(m_calls);
}

void RecordingDc::Pie(const IntRect& rect, IntPoint start, IntPoint end) {
    Recorder("Pie").Rect(rect).Point(start).Point(end).To(m_calls);
}

void RecordingDc::FillRect(const IntRect& rect, Color color) {
    Recorder("FillRect").Rect(rect).Colour(color).To(m_calls);
}

void RecordingDc::SetPixel(int x, int y, Color color) {
    Recorder("SetPixel").Int(x).Int(y).Colour(color).To(m_calls);
}

void RecordingDc::DrawEdge(const IntRect& rect, EdgeStyle style, unsigned sides) {
    Recorder("DrawEdge").Rect(rect).Enum(style).Int(sides).To(m_calls);
}

void RecordingDc::GradientTriangles(std::span<const TriVertex> vertices,
                                    std::span<const std::array<int, 3>> triangles) {
    Recorder r("GradientTriangles");
    for (const TriVertex& v : vertices)
        r.Int(v.x).Int(v.y).Colour(v.color);
    r.Group();
    for (const auto& t : triangles)
        r.Int(t[0]).Int(t[1]).Int(t[2]);
    r.To(m_calls);
}

void RecordingDc::TextOut(int x, int y, std::string_view text) {
    Recorder("TextOut").Int(x).Int(y).Text(text).To(m_calls);
    if (m_textAlign & TextAlign::kUpdateCp) {
        // With the update flag the text starts at the current position, which then moves past it.
        const int cx = Measure(text).cx;
        const unsigned horizontal = m_textAlign & TextAlign::kCenter;
        if (horizontal == TextAlign::kLeft)
            m_position.x += cx;
        else if (horizontal == TextAlign::kRight)
            m_position.x -= cx;
    }
}

IntSize RecordingDc::Measure(std::string_view text) const {
    const int h = m_font.height == 0 ? 16 : std::abs(m_font.height);
    const int w = m_font.width > 0 ? m_font.width : std::max(1, h / 2);
    return {static_cast<int>(text.size()) * w, h};
}

IntSize RecordingDc::GetTextExtent(std::string_view text) {
    if (m_recordQueries)
        Recorder("GetTextExtent").Text(text).To(m_calls);
    return Measure(text);
}

TextMetrics RecordingDc::GetTextMetrics() {
    if (m_recordQueries)
        Recorder("GetTextMetrics").To(m_calls);
    const IntSize one = Measure("x");
    TextMetrics tm;
    tm.height = one.cy;
    tm.descent = one.cy / 5;
    tm.ascent = one.cy - tm.descent;
    tm.aveCharWidth = one.cx;
    tm.maxCharWidth = one.cx;
    return tm;
}

void RecordingDc::StretchBlt(const IntRect& dest, const Image& image, const IntRect& source,
                             StretchMode mode) {
    Recorder("StretchBlt")
        .Rect(dest)
        .Word("img=" + std::to_string(image.width) + "x" + std::to_string(image.height))
        .Rect(source)
        .Enum(mode)
        .To(m_calls);
}

void RecordingDc::TransparentBlt(const IntRect& dest, const Image& image, const IntRect& source,
                                 Color transparent) {
    Recorder("TransparentBlt")
        .Rect(dest)
        .Word("img=" + std::to_string(image.width) + "x" + std::to_string(image.height))
        .Rect(source)
        .Colour(transparent)
        .To(m_calls);
}

void RecordingDc::SetClipRect(std::optional<IntRect> rect) {
    Recorder r("SetClipRect");
    if (rect)
        r.Rect(*rect);
    else
        r.Word("none");
    r.To(m_calls);
}

void RecordingDc::SetClipPolygon(std::span<const IntPoint> points) {
    Recorder("SetClipPolygon").Points(points).To(m_calls);
}

void RecordingDc::IntersectClipPolygon(std::span<const IntPoint> points) {
    Recorder("IntersectClipPolygon").Points(points).To(m_calls);
}

void RecordingDc::SaveClip() {
    Recorder("SaveClip").To(m_calls);
}

void RecordingDc::RestoreClip() {
    Recorder("RestoreClip").To(m_calls);
}

DeviceCaps RecordingDc::GetDeviceCaps() {
    if (m_recordQueries)
        Recorder("GetDeviceCaps").To(m_calls);
    return m_caps;
}

void RecordingDc::SetPrintPreview(int numerator, int denominator, IntPoint viewportOrigin) {
    m_previewNumerator = numerator;
    m_previewDenominator = denominator;
    m_viewportOrigin = viewportOrigin;
}

void RecordingDc::PrinterToScreen(std::span<IntPoint> points) {
    if (m_recordQueries)
        Recorder("PrinterToScreen").Points(points).To(m_calls);
    if (m_previewDenominator == 0)
        return;
    auto convert = [this](int v) {
        const long long num = static_cast<long long>(v) * m_previewNumerator;
        const long long den = m_previewDenominator;
        const long long half = (num >= 0) == (den > 0) ? den / 2 : -den / 2;
        return static_cast<int>((num + half) / den);
    };
    for (IntPoint& p : points)
        p = {convert(p.x), convert(p.y)};
}

}  // namespace platform::testing
