#include "render/vectorglyph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include "common/pathresolver.h"
#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/glyphresources.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

using platform::IntPoint;
using render::GlyphDrawState;
using render::Trunc;

namespace {

const platform::Color kHighlightGreen = platform::Rgb(0, 200, 0);
const platform::Color kGreyPen = platform::Rgb(128, 128, 128);
const platform::Color kGreyFill = platform::Rgb(192, 192, 192);
/// Mid grey of the gradient vertices in colour mode 0 (0x7F00 per 16-bit channel).
const platform::Color kGreyVertex = platform::Rgb(0x7F, 0x7F, 0x7F);
/// The largest word count that word 0 can state.
constexpr std::size_t kMaxGlyphWords = 32767;

/// Word i of the glyph, 0 outside it.
int WordAt(VectorGlyph g, std::size_t i) {
    return i < g.size() ? g[i] : 0;
}

/// The number of words the walk may use: word 0, but never beyond the words present.
int UsableWords(VectorGlyph g) {
    if (g.empty())
        return 0;
    const int n = g[0];
    return std::clamp(n, 0, static_cast<int>(std::min(g.size(), kMaxGlyphWords)));
}

platform::Color RecordColor(VectorGlyph rec, std::size_t at) {
    return platform::Rgb(WordAt(rec, at) & 0xFF, WordAt(rec, at + 1) & 0xFF, WordAt(rec, at + 2) & 0xFF);
}

/// Whether a record's length suits its type; unknown types are accepted (and skipped).
bool RecordFits(VectorGlyph rec) {
    const int len = static_cast<int>(rec.size());
    switch (rec[0]) {
        case 1:
            return len == 19;
        case 2: {
            if (len < 3)
                return false;
            const int n = rec[2];
            return n >= 0 && len == 2 * n + 11;
        }
        case 3:
            return len == 15;
        case 4:
            return len >= 7;
        case 5:
            return len >= 14;
        case 6:
            return len >= 15;
        case 8: {
            if (len < 3)
                return false;
            const int n = rec[2];
            return n >= 3 && len == 5 * n + 3;
        }
        default:
            return true;
    }
}

/// Walks the records of a glyph: stops at a length out of range or a record that does not fit its
/// type; visit returns false to stop early.
template <typename Visit>
void WalkRecords(VectorGlyph g, Visit&& visit) {
    const int n = UsableWords(g);
    int i = 5;
    while (i + 1 < n) {
        const int len = g[static_cast<std::size_t>(i) + 1];
        if (len <= 0 || len > n - i)
            return;
        const VectorGlyph rec = g.subspan(static_cast<std::size_t>(i), static_cast<std::size_t>(len));
        if (!RecordFits(rec))
            return;
        if (!visit(rec))
            return;
        i += len;
    }
}

/// The text of a record: count words at countAt, characters two per word from countAt + 1, cut to
/// the record.
std::string RecordText(VectorGlyph rec, std::size_t countAt) {
    const std::size_t first = countAt + 1;
    const std::size_t room = rec.size() > first ? 2 * (rec.size() - first) : 0;
    const int wanted = WordAt(rec, countAt);
    const std::size_t count = std::min(room, static_cast<std::size_t>(std::max(0, wanted)));
    std::string text;
    text.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto word = static_cast<std::uint16_t>(rec[first + k / 2]);
        text.push_back(static_cast<char>(k % 2 == 0 ? word & 0xFF : word >> 8));
    }
    return text;
}

/// Pen and brush of a shape record (types 1, 2, 3 and the flat gradient), selected for the scope.
class ShapeObjects {
public:
    ShapeObjects(platform::Dc& dc, const GlyphDrawState& st, platform::Color pen, platform::Color fill,
                 int width, bool filledFlag)
        : m_filled(filledFlag && !st.highlight),
          m_pen(dc, render::SolidPen(PenColor(st, pen), width)),
          m_brush(dc, m_filled ? render::SolidBrush(FillColor(st, fill)) : render::HollowBrush()) {}

    bool Filled() const { return m_filled; }

    static platform::Color PenColor(const GlyphDrawState& st, platform::Color own) {
        if (st.highlight)
            return kHighlightGreen;
        if (st.colorMode == 0)
            return kGreyPen;
        if (st.overrideOn)
            return st.overrideColor;
        return own;
    }
    static platform::Color FillColor(const GlyphDrawState& st, platform::Color own) {
        if (st.colorMode == 0)
            return kGreyFill;
        if (st.overrideOn)
            return st.overrideFill;
        return own;
    }

private:
    bool m_filled;
    render::ScopedPen m_pen;
    render::ScopedBrush m_brush;
};

/// The record's pen width applies only from 10 pixels per metre on; types 1 and 3 draw unfilled
/// shapes with width 0.
int PenWidth(const ViewTransform& view, int width, bool zeroUnlessFilled, bool filled) {
    if (view.dScale < 10.0)
        return 0;
    if (zeroUnlessFilled && !filled)
        return 0;
    return width;
}

void DrawEllipseRecord(platform::Dc& dc, const GlyphDrawState& st, VectorGlyph rec,
                       const ViewTransform& view) {
    double x1 = rec[3], y1 = rec[4], x2 = rec[5], y2 = rec[6];
    double sx = rec[7], sy = rec[8], ex = rec[9], ey = rec[10];
    render::OrientGlyphPoint(st, x1, y1);
    render::OrientGlyphPoint(st, x2, y2);
    render::OrientGlyphPoint(st, sx, sy);
    render::OrientGlyphPoint(st, ex, ey);
    const bool filledFlag = rec[18] != 0;
    const bool filled = filledFlag && !st.highlight;
    ShapeObjects objects(dc, st, RecordColor(rec, 14), RecordColor(rec, 11),
                         PenWidth(view, rec[17], true, filled), filledFlag);
    const IntPoint centre = render::GlyphToScreenPlain(st, (x1 + x2) * 0.5, (y1 + y2) * 0.5);
    const double hw = std::fabs(x2 - x1) * st.scale * 0.5;
    const double hh = std::fabs(y2 - y1) * st.scale * 0.5;
    const platform::IntRect box{Trunc(centre.x - hw), Trunc(centre.y - hh), Trunc(centre.x + hw),
                                Trunc(centre.y + hh)};
    const IntPoint start = render::GlyphToScreenPlain(st, sx, sy);
    const IntPoint end = render::GlyphToScreenPlain(st, ex, ey);
    if (filledFlag || start == end) {
        dc.Ellipse(box);
    } else {
        dc.Arc(box, start, end);
    }
}

void DrawPolyRecord(platform::Dc& dc, const GlyphDrawState& st, VectorGlyph rec, const ViewTransform& view) {
    const std::size_t n = static_cast<std::size_t>(rec[2]);
    const std::size_t tail = 2 * n + 3;
    const bool filledFlag = rec[tail + 7] != 0;
    ShapeObjects objects(dc, st, RecordColor(rec, tail + 3), RecordColor(rec, tail),
                         PenWidth(view, rec[tail + 6], false, true), filledFlag);
    std::vector<IntPoint> pts(n);
    for (std::size_t k = 0; k < n; ++k)
        pts[k] = render::GlyphToScreen(st, rec[3 + 2 * k], rec[4 + 2 * k]);
    if (filledFlag) {
        dc.Polygon(pts);
    } else {
        dc.Polyline(pts);
    }
}

void DrawRectRecord(platform::Dc& dc, const GlyphDrawState& st, VectorGlyph rec, const ViewTransform& view) {
    const bool filledFlag = rec[14] != 0;
    const bool filled = filledFlag && !st.highlight;
    ShapeObjects objects(dc, st, RecordColor(rec, 10), RecordColor(rec, 7),
                         PenWidth(view, rec[13], true, filled), filledFlag);
    const IntPoint a = render::GlyphToScreen(st, rec[3], rec[4]);
    const IntPoint b = render::GlyphToScreen(st, rec[5], rec[6]);
    const std::array<IntPoint, 4> pts{{{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}};
    dc.Polygon(pts);
}

void TakePin(GlyphDrawState& st, VectorGlyph rec) {
    if (st.pinCount >= 2)
        return;
    st.pins[st.pinCount++] = render::GlyphToScreen(st, rec[3], rec[4]);
}

void DrawTextRecord(platform::Dc& dc, const GlyphDrawState& st, VectorGlyph rec, const ViewTransform& view) {
    if (st.highlight)
        return;
    const bool alongLine = rec[0] == 6;
    // Word offsets of the two layouts: type 6 carries a second point before the common fields.
    const std::size_t italicAt = alongLine ? 7 : 5;
    const std::size_t colorAt = italicAt + 1;
    const std::size_t heightAt = colorAt + 3;
    const std::size_t fontAt = heightAt + 1;
    const IntPoint anchor = render::GlyphToScreen(st, rec[3], rec[4]);
    int escapement = 0;
    std::size_t weightAt = 0;
    std::size_t countAt = 0;
    if (alongLine) {
        const IntPoint other = render::GlyphToScreen(st, rec[5], rec[6]);
        escapement = Trunc(
            std::atan2(static_cast<double>(anchor.y - other.y), static_cast<double>(other.x - anchor.x)) *
            572.9577951308);
        if (escapement > 900)
            escapement -= 1800;
        if (escapement < -900)
            escapement += 1800;
        weightAt = fontAt + 1;
        countAt = weightAt + 1;
    } else {
        escapement = rec[fontAt + 1];
        weightAt = fontAt + 2;
        countAt = weightAt + 1;
    }
    const int height = Trunc(rec[heightAt] * view.dScale * view.dGlyphFactor);
    const platform::Color color = st.overrideOn ? st.overrideColor : RecordColor(rec, colorAt);
    render::DrawGlyphText(dc, anchor, rec[fontAt], height, rec[weightAt], (rec[italicAt] & 0xFF) != 0, color,
                          escapement, RecordText(rec, countAt));
}

void DrawGradientRecord(platform::Dc& dc, const GlyphDrawState& st, VectorGlyph rec,
                        const ViewTransform& view) {
    const std::size_t n = static_cast<std::size_t>(rec[2]);
    std::vector<IntPoint> pts(n);
    for (std::size_t k = 0; k < n; ++k)
        pts[k] = render::GlyphToScreen(st, rec[3 + 2 * k], rec[4 + 2 * k]);
    const std::size_t colorsAt = 2 * n + 3;
    if (st.highlight) {
        render::ScopedPen pen(dc, render::SolidPen(kHighlightGreen));
        render::ScopedBrush brush(dc, render::HollowBrush());
        dc.Polygon(pts);
        return;
    }
    if (st.gradient == 0 && view.iOutputFlag == 1) {
        int sum[3] = {0, 0, 0};
        for (std::size_t k = 0; k < n; ++k) {
            for (std::size_t c = 0; c < 3; ++c)
                sum[c] += rec[colorsAt + 3 * k + c] & 0xFF;
        }
        const int count = static_cast<int>(n);
        const platform::Color average = platform::Rgb(sum[0] / count, sum[1] / count, sum[2] / count);
        const platform::Color half =
            platform::Rgb(sum[0] / count / 2, sum[1] / count / 2, sum[2] / count / 2);
        ShapeObjects objects(dc, st, half, average, 0, true);
        dc.Polygon(pts);
        return;
    }
    std::vector<platform::TriVertex> vertices(n);
    for (std::size_t k = 0; k < n; ++k) {
        vertices[k].x = pts[k].x;
        vertices[k].y = pts[k].y;
        vertices[k].color = st.colorMode == 0 ? kGreyVertex : RecordColor(rec, colorsAt + 3 * k);
    }
    std::vector<std::array<int, 3>> triangles(n - 2);
    for (std::size_t k = 0; k + 2 < n; ++k) {
        triangles[k] = {0, static_cast<int>(k + 1), static_cast<int>(k + 2)};
    }
    dc.GradientTriangles(vertices, triangles);
}

/// A view of the given scale for the drawings that size the glyph themselves.
ViewTransform PrivateView(double scale) {
    ViewTransform v;
    v.dScale = scale;
    v.dGlyphFactor = 1.0;
    v.iOutputFlag = 0;
    return v;
}

void PlainSegment(platform::Dc& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

/// Sets the scale pair and origin for a glyph along the segment (the line direction is kept).
void PlaceOnLine(GlyphDrawState& st, double s, int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) {
        st.scaleH = s;
        st.scaleJ = 0.0;
        st.originX = x1;
        st.originY = y1;
    } else {
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        const double len = std::sqrt(dx * dx + dy * dy);
        st.lineSin = (y1 - y2) / len;
        st.lineCos = (x2 - x1) / len;
        st.scaleH = s * st.lineCos;
        st.scaleJ = s * st.lineSin;
        st.originX = (x1 + x2) / 2;
        st.originY = (y1 + y2) / 2;
    }
    st.originX += 0.5;
    st.originY += 0.5;
    st.scale = s;
    st.pinCount = 0;
}

void KeepBoxWords(GlyphDrawState& st, VectorGlyph glyph) {
    st.boxYMax = WordAt(glyph, 4);
    st.boxYMin = WordAt(glyph, 2);
}

}  // namespace

std::optional<std::vector<std::int16_t>> LoadVectorGlyphFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // The name may differ in letter case or use '\\': find the file that exists.
        std::string wanted = path;
        std::replace(wanted.begin(), wanted.end(), '\\', '/');
        const std::size_t slash = wanted.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : wanted.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? wanted : wanted.substr(slash + 1);
        const std::optional<std::string> found = common::ResolvePath(folder, name);
        if (!found)
            return std::nullopt;
        in.open(*found, std::ios::binary);
        if (!in)
            return std::nullopt;
    }
    std::vector<char> bytes(2 * kMaxGlyphWords);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    std::vector<std::int16_t> words(got / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        words[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    return words;
}

VectorGlyph LoadVectorGlyphResource(int number) {
    return render::BuiltInGlyph(number);
}

void DrawVectorGlyphRecords(GlyphDrawState& st, platform::Dc& dc, VectorGlyph glyph,
                            const ViewTransform& view) {
    WalkRecords(glyph, [&](VectorGlyph rec) {
        switch (rec[0]) {
            case 1:
                DrawEllipseRecord(dc, st, rec, view);
                break;
            case 2:
                DrawPolyRecord(dc, st, rec, view);
                break;
            case 3:
                DrawRectRecord(dc, st, rec, view);
                break;
            case 4:
                TakePin(st, rec);
                break;
            case 5:
            case 6:
                DrawTextRecord(dc, st, rec, view);
                break;
            case 8:
                DrawGradientRecord(dc, st, rec, view);
                break;
            default:
                break;
        }
        return true;
    });
}

void DrawVectorGlyph(GlyphDrawState& st, platform::Dc& dc, VectorGlyph glyph, int x, int y,
                     const ViewTransform& view, int highlight, int colorMode) {
    st.colorMode = colorMode;
    st.highlight = highlight;
    const double s = view.dScale * view.dGlyphFactor;
    if (s < 0.5 * g_GlyphDetail) {
        const int d = Trunc(std::max(2.0, 7.0 * s));
        const platform::Color color = highlight       ? kHighlightGreen
                                      : st.overrideOn ? st.overrideColor
                                                      : platform::Color{0};
        render::ScopedPen pen(dc, render::SolidPen(color));
        dc.SelectBrush(render::SolidBrush(0xFFFFFF));
        dc.Ellipse({x - d, y - d, x + d + 1, y + d + 1});
        return;
    }
    st.scale = s;
    st.scaleH = s;
    st.scaleJ = 0.0;
    st.pinCount = 0;
    st.originX = x + 0.5;
    st.originY = y + 0.5;
    DrawVectorGlyphRecords(st, dc, glyph, view);
    st.overrideOn = 0;
}

void DrawVectorGlyphOnLine(GlyphDrawState& st, platform::Dc& dc, VectorGlyph glyph, int x1, int y1, int x2,
                           int y2, const ViewTransform& view, int highlight, int colorMode,
                           platform::Color connectorColor) {
    if (glyph.empty()) {
        PlainSegment(dc, x1, y1, x2, y2);
        return;
    }
    st.highlight = highlight;
    st.colorMode = colorMode;
    KeepBoxWords(st, glyph);
    const double s = view.dScale * view.dGlyphFactor;
    const IntPoint mid{(x1 + x2) / 2, (y1 + y2) / 2};
    if (s < g_GlyphDetail) {
        PlainSegment(dc, x1, y1, x2, y2);
        st.pins[0] = mid;
        st.pins[1] = mid;
        st.pinCount = 2;
        return;
    }
    PlaceOnLine(st, s, x1, y1, x2, y2);
    DrawVectorGlyphRecords(st, dc, glyph, view);
    if (st.pinCount == 2) {
        PlainSegment(dc, x1, y1, st.pins[0].x, st.pins[0].y);
        if (connectorColor == kGlyphConnectorCurrentPen) {
            PlainSegment(dc, x2, y2, st.pins[1].x, st.pins[1].y);
        } else {
            render::ScopedPen pen(dc, render::SolidPen(connectorColor, view.iPenWidth));
            PlainSegment(dc, x2, y2, st.pins[1].x, st.pins[1].y);
        }
    }
    st.overrideOn = 0;
}

void DrawVectorGlyphBetween(GlyphDrawState& st, platform::Dc& dc, VectorGlyph glyph, int x1, int y1, int x2,
                            int y2) {
    if (glyph.empty()) {
        PlainSegment(dc, x1, y1, x2, y2);
        return;
    }
    st.highlight = 0;
    st.colorMode = 1;
    KeepBoxWords(st, glyph);
    const double s = std::abs(x2 - x1) / static_cast<double>(VectorGlyphPinSpan(glyph));
    PlaceOnLine(st, s, x1, y1, x2, y2);
    DrawVectorGlyphRecords(st, dc, glyph, PrivateView(s));
}

namespace {

/// The glyph at (x, y) scaled to about size pixels across; its texts and pen widths follow the
/// glyph scale with scaleTexts, else a view of scale 1 (texts as high as their words say).
void DrawSized(GlyphDrawState& st, platform::Dc& dc, VectorGlyph glyph, int x, int y, double size,
               bool scaleTexts) {
    if (glyph.empty())
        return;
    const int w = VectorGlyphScaledWidth(glyph, PrivateView(1.0));
    // A glyph three units wide has no size to scale by.
    if (w == 3)
        return;
    st.highlight = 0;
    st.colorMode = 1;
    st.pinCount = 0;
    st.scale = size / (w - 3);
    st.scaleH = st.scale;
    st.scaleJ = 0.0;
    st.originX = x + 0.5;
    st.originY = y + 0.5;
    DrawVectorGlyphRecords(st, dc, glyph, PrivateView(scaleTexts ? st.scale : 1.0));
    st.overrideOn = 0;
}

}  // namespace

void DrawVectorGlyphSized(GlyphDrawState& st, platform::Dc& dc, VectorGlyph glyph, int x, int y,
                          double size) {
    DrawSized(st, dc, glyph, x, y, size, false);
}

void DrawVectorGlyphSizedWhole(GlyphDrawState& st, platform::Dc& dc, VectorGlyph glyph, int x, int y,
                               double size) {
    DrawSized(st, dc, glyph, x, y, size, true);
}

void SetGlyphDetail(int flag) {
    g_GlyphDetail = flag != 0 ? 1.0 : 0.0;
}

void SetGlyphColour(GlyphDrawState& st, platform::Color color) {
    auto tint = [](int c) { return c >= 128 ? 255 : c + 128; };
    st.overrideColor = color;
    st.overrideFill = platform::Rgb(tint(platform::RedOf(color)), tint(platform::GreenOf(color)),
                                    tint(platform::BlueOf(color)));
    st.overrideOn = 1;
}

void SetGlyphOrientation(GlyphDrawState& st, int mirrorX, int mirrorY, int quarterTurns) {
    st.mirrorX = mirrorX;
    st.mirrorY = mirrorY;
    st.quarterTurns = quarterTurns;
}

void ResetGlyphOrientation(GlyphDrawState& st) {
    SetGlyphOrientation(st, 0, 0, 0);
}

int CountVectorGlyphPins(VectorGlyph glyph) {
    int count = 0;
    WalkRecords(glyph, [&](VectorGlyph rec) {
        if (rec[0] == 4)
            ++count;
        return true;
    });
    return count;
}

int VectorGlyphPinSpan(VectorGlyph glyph) {
    int lo = 10000;
    int hi = -10000;
    WalkRecords(glyph, [&](VectorGlyph rec) {
        if (rec[0] == 4) {
            lo = std::min(lo, static_cast<int>(rec[3]));
            hi = std::max(hi, static_cast<int>(rec[3]));
        }
        return true;
    });
    return hi - lo > 0 ? hi - lo : 1;
}

int GetVectorGlyphPins(const GlyphDrawState& st, VectorGlyph glyph, std::span<IntPoint> pins) {
    if (glyph.empty() || pins.empty())
        return 0;
    std::fill(pins.begin(), pins.end(), IntPoint{0, 0});
    WalkRecords(glyph, [&](VectorGlyph rec) {
        if (rec[0] == 4) {
            const int index = rec[5];
            if (index >= 0 && static_cast<std::size_t>(index) < pins.size()) {
                double u = rec[3];
                double v = rec[4];
                render::OrientGlyphPoint(st, u, v);
                pins[static_cast<std::size_t>(index)] = {Trunc(u), Trunc(v)};
            }
        }
        return true;
    });
    return 1;
}

int GetVectorGlyphBox(VectorGlyph glyph, platform::IntRect& out) {
    if (glyph.empty())
        return 0;
    out = {WordAt(glyph, 1), -WordAt(glyph, 4), WordAt(glyph, 3), -WordAt(glyph, 2)};
    return 1;
}

int VectorGlyphScaledWidth(VectorGlyph glyph, const ViewTransform& view) {
    if (glyph.empty())
        return 0;
    return Trunc((WordAt(glyph, 3) - WordAt(glyph, 1)) * view.dScale * view.dGlyphFactor + 0.5);
}

double VectorGlyphInnerRadius(VectorGlyph glyph, const ViewTransform& view) {
    if (glyph.empty())
        return 0.0;
    const double w = std::abs(WordAt(glyph, 3) - WordAt(glyph, 1));
    const double h = std::abs(WordAt(glyph, 4) - WordAt(glyph, 2));
    return std::min(w, h) * view.dScale * view.dGlyphFactor * 0.5;
}

namespace {

void CentredRect(platform::IntRect& out, VectorGlyph glyph, int x, int y, const ViewTransform& view,
                 double factor) {
    if (glyph.empty()) {
        out = {x - 1, y - 1, x + 1, y + 1};
        return;
    }
    const double gx = x * view.dScale + view.dOriginX + 0.5;
    const double gy = view.dOriginY - y * view.dScale + 0.5;
    const int extent = std::max({std::abs(WordAt(glyph, 1)), std::abs(WordAt(glyph, 2)),
                                 std::abs(WordAt(glyph, 3)), std::abs(WordAt(glyph, 4))});
    const double m = extent * view.dScale * view.dGlyphFactor * factor;
    out = {Trunc(gx - m) - 1, Trunc(gy - m) - 1, Trunc(gx + m) + 1, Trunc(gy + m) + 1};
}

}  // namespace

void VectorGlyphScreenRect(platform::IntRect& out, VectorGlyph glyph, int x, int y,
                           const ViewTransform& view) {
    CentredRect(out, glyph, x, y, view, 0.5);
}

void VectorGlyphScreenRectWide(platform::IntRect& out, VectorGlyph glyph, int x, int y,
                               const ViewTransform& view) {
    CentredRect(out, glyph, x, y, view, 1.0);
}

void VectorGlyphBoxRect(platform::IntRect& out, VectorGlyph glyph, int x, int y, const ViewTransform& view) {
    const double gx = std::clamp(x * view.dScale + view.dOriginX + 0.5, -32000.0, 32000.0);
    const double gy = std::clamp(view.dOriginY - y * view.dScale + 0.5, -32000.0, 32000.0);
    if (glyph.empty()) {
        out = {Trunc(gx) - 1, Trunc(gy) - 1, Trunc(gx) + 1, Trunc(gy) + 1};
        return;
    }
    const double k = view.dScale * view.dGlyphFactor;
    out = {Trunc(gx + WordAt(glyph, 1) * k) - 1, Trunc(gy - WordAt(glyph, 4) * k) - 1,
           Trunc(gx + WordAt(glyph, 3) * k) + 1, Trunc(gy - WordAt(glyph, 2) * k) + 1};
}
