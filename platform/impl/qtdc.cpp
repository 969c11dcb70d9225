#include "platform/impl/qtdc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRegion>
#include <QTransform>

#include "platform/impl/gouraudimage.h"
#include "platform/impl/qtfont.h"
#include "platform/impl/qtimageconvert.h"
#include "platform/impl/qttext.h"

namespace platform {
namespace {

QColor ToQColor(Color c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

/// A coordinate held to +-kPixelLimit, far off any device: a rectangle's width and a step of one
/// past an end, which the drawing below computes in int arithmetic, then cannot overflow whatever
/// a caller hands in. What lies on the device is unchanged for rectangles and ellipses; a line
/// to a point held there changes direction only beyond any device.
int Held(int v) {
    return std::clamp(v, -kPixelLimit, kPixelLimit);
}
IntPoint Held(IntPoint p) {
    return {Held(p.x), Held(p.y)};
}
IntRect Held(const IntRect& r) {
    return {Held(r.left), Held(r.top), Held(r.right), Held(r.bottom)};
}
std::vector<IntPoint> Held(std::span<const IntPoint> points) {
    std::vector<IntPoint> held(points.begin(), points.end());
    for (IntPoint& p : held)
        p = Held(p);
    return held;
}

/// Normalised GDI rectangle (right/bottom outside) as a Qt rectangle of the same pixels.
QRect ToQRect(const IntRect& rect) {
    const IntRect r = Held(rect);
    const int left = std::min(r.left, r.right);
    const int top = std::min(r.top, r.bottom);
    return QRect(left, top, std::abs(r.right - r.left), std::abs(r.bottom - r.top));
}

/// The outline rectangle of a GDI shape: the pen runs over [left, right-1] x [top, bottom-1].
QRectF OutlineRect(const IntRect& r) {
    const QRect q = ToQRect(r);
    return QRectF(q.left(), q.top(), std::max(0, q.width() - 1), std::max(0, q.height() - 1));
}

/// Removes the clip. (Switching clipping off instead would make Qt ignore a later clip region.)
void RemoveClip(QPainter& painter) {
    painter.setClipRect(QRect(), Qt::NoClip);
}

QPolygon ToQPolygon(std::span<const IntPoint> points) {
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const IntPoint& p : points)
        poly << QPoint(Held(p.x), Held(p.y));
    return poly;
}

Qt::FillRule ToFillRule(PolyFillMode mode) {
    return mode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
}

/// Dash patterns of cosmetic pens in pixels, alternating on and off.
std::span<const int> DashPattern(PenStyle style) {
    static constexpr int kDash[] = {18, 6};
    static constexpr int kDot[] = {3, 3};
    static constexpr int kDashDot[] = {9, 6, 3, 6};
    static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
        case PenStyle::Dash:
            return kDash;
        case PenStyle::Dot:
            return kDot;
        case PenStyle::DashDot:
            return kDashDot;
        case PenStyle::DashDotDot:
            return kDashDotDot;
        default:
            return {};
    }
}

/// Whether the pattern position `pos` (a pixel count along the line) falls on a dash.
bool PatternOn(std::span<const int> pattern, int pos) {
    if (pattern.empty())
        return true;
    int period = 0;
    for (int len : pattern)
        period += len;
    int p = pos % period;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (p < pattern[i])
            return i % 2 == 0;
        p -= pattern[i];
    }
    return true;
}

/// The part `source` of `image`, mirrored where source and destination widths or heights differ in sign.
QImage SourcePart(const QImage& image, const IntRect& dest, const IntRect& source) {
    QImage part = image.copy(ToQRect(source));
    const bool flipX = (dest.Width() < 0) != (source.Width() < 0);
    const bool flipY = (dest.Height() < 0) != (source.Height() < 0);
    if (flipX || flipY)
        part = part.mirrored(flipX, flipY);
    return part;
}

/// Longest line drawn pixel by pixel; longer ones (far off any screen) are left to Qt's clipping.
constexpr long long kMaxPixelLine = 1 << 16;

/// The part of segment a-b inside `box` (Liang-Barsky), its ends rounded to pixels; the end b is
/// kept exactly when it lies inside, so that it stays the left-out end pixel.
std::optional<std::pair<IntPoint, IntPoint>> ClipSegment(IntPoint a, IntPoint b, const QRect& box) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - static_cast<double>(box.left()), box.right() - static_cast<double>(a.x),
                        a.y - static_cast<double>(box.top()), box.bottom() - static_cast<double>(a.y)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return std::nullopt;
    auto at = [&](double t) {
        return IntPoint{static_cast<int>(std::lround(a.x + t * dx)),
                        static_cast<int>(std::lround(a.y + t * dy))};
    };
    return std::pair{t0 == 0.0 ? a : at(t0), t1 == 1.0 ? b : at(t1)};
}

/// Most samples a Gouraud fill takes on a printer or vector picture (about 2000 x 2000).
constexpr double kMaxGradientSamples = 4.0e6;

// Colours of the 3-D borders (the usual system defaults).
constexpr Color kEdgeHighlight = 0xFFFFFF;
constexpr Color kEdgeLight = 0xE3E3E3;
constexpr Color kEdgeShadow = 0xA0A0A0;
constexpr Color kEdgeDarkShadow = 0x696969;

}  // namespace

// Applies the selected raster operation while a pen or brush shape is drawn; raster devices only.
class QtDc::ShapeScope {
public:
    explicit ShapeScope(QtDc& dc) : m_dc(dc) {
        if (dc.m_raster) {
            switch (dc.m_rop) {
                case RasterOp::CopyPen:
                    break;
                case RasterOp::NotXorPen:
                    dc.m_painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
                    break;
                case RasterOp::XorPen:
                    dc.m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                    break;
                case RasterOp::Not:
                    dc.m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
                    break;
            }
        }
        dc.m_painter.setPen(dc.MakeQPen());
        dc.m_painter.setBrush(dc.MakeQBrush());
        // The opaque background only matters for hatches and pen gaps, and Qt strokes shapes
        // differently (ellipses one pixel narrower) while it is on: switch it on only for those.
        const bool gaps =
            dc.m_brush.style == BrushStyle::Hatch ||
            (dc.m_pen.style != PenStyle::Solid && dc.m_pen.style != PenStyle::Null && dc.m_pen.width <= 1);
        if (gaps && dc.m_bkMode == BackgroundMode::Opaque)
            dc.m_painter.setBackgroundMode(Qt::OpaqueMode);
    }
    ~ShapeScope() {
        m_dc.m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_dc.m_painter.setBackgroundMode(Qt::TransparentMode);
    }
    ShapeScope(const ShapeScope&) = delete;
    ShapeScope& operator=(const ShapeScope&) = delete;

private:
    QtDc& m_dc;
};

QtDc::QtDc(QPainter& painter) : m_painter(painter) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QPaintEngine* engine = m_painter.paintEngine();
    m_raster = engine && engine->type() == QPaintEngine::Raster;
    m_qfont = std::make_unique<QFont>(MakeQFont(m_font, m_painter.device()));
    m_painter.setBackground(QBrush(ToQColor(m_bkColor)));
    m_painter.setBackgroundMode(Qt::TransparentMode);
}

QtDc::~QtDc() {
    m_painter.restore();
}

QPen QtDc::MakeQPen() const {
    if (m_pen.style == PenStyle::Null)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(m_pen.color));
    if (m_pen.width <= 1) {
        pen.setWidth(0);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        const auto pattern = DashPattern(m_pen.style);
        if (!pattern.empty()) {
            QList<qreal> dashes;
            for (int len : pattern)
                dashes << len;
            pen.setDashPattern(dashes);
        }
    } else {
        // Wide pens are always solid, with round ends and joins.
        pen.setWidth(m_pen.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

QBrush QtDc::MakeQBrush() const {
    switch (m_brush.style) {
        case BrushStyle::Null:
            return QBrush(Qt::NoBrush);
        case BrushStyle::Solid:
            return QBrush(ToQColor(m_brush.color));
        case BrushStyle::Hatch:
            break;
    }
    Qt::BrushStyle pattern = Qt::HorPattern;
    switch (m_brush.hatch) {
        case HatchStyle::Horizontal:
            pattern = Qt::HorPattern;
            break;
        case HatchStyle::Vertical:
            pattern = Qt::VerPattern;
            break;
        case HatchStyle::ForwardDiagonal:
            pattern = Qt::FDiagPattern;
            break;
        case HatchStyle::BackwardDiagonal:
            pattern = Qt::BDiagPattern;
            break;
        case HatchStyle::Cross:
            pattern = Qt::CrossPattern;
            break;
        case HatchStyle::DiagonalCross:
            pattern = Qt::DiagCrossPattern;
            break;
    }
    return QBrush(ToQColor(m_brush.color), pattern);
}

Pen QtDc::SelectPen(const Pen& pen) {
    Pen drawn = pen;
    // Styled pens keep their pattern, which only a pen of one pixel has.
    if (pen.style == PenStyle::Solid && pen.width < m_minimumPenWidth)
        drawn.width = m_minimumPenWidth;
    return std::exchange(m_pen, drawn);
}

void QtDc::SetMinimumPenWidth(int width) {
    m_minimumPenWidth = std::max(0, width);
    SelectPen(m_pen);
}
Brush QtDc::SelectBrush(const Brush& brush) {
    return std::exchange(m_brush, brush);
}

Font QtDc::SelectFont(const Font& font) {
    if (!(font == m_font))
        *m_qfont = MakeQFont(font, m_painter.device());
    return std::exchange(m_font, font);
}

Color QtDc::SetTextColor(Color color) {
    return std::exchange(m_textColor, color);
}

Color QtDc::SetBkColor(Color color) {
    m_painter.setBackground(QBrush(ToQColor(color)));
    return std::exchange(m_bkColor, color);
}

BackgroundMode QtDc::SetBkMode(BackgroundMode mode) {
    return std::exchange(m_bkMode, mode);
}

unsigned QtDc::SetTextAlign(unsigned flags) {
    return std::exchange(m_textAlign, flags);
}
RasterOp QtDc::SetRop2(RasterOp op) {
    return std::exchange(m_rop, op);
}
PolyFillMode QtDc::SetPolyFillMode(PolyFillMode mode) {
    return std::exchange(m_fillMode, mode);
}
ArcDirection QtDc::SetArcDirection(ArcDirection direction) {
    return std::exchange(m_arcDirection, direction);
}

IntPoint QtDc::MoveTo(int x, int y) {
    return std::exchange(m_position, Held(IntPoint{x, y}));
}

void QtDc::LineTo(int x, int y) {
    const IntPoint points[] = {m_position, Held(IntPoint{x, y})};
    StrokePath(points);
    m_position = points[1];
}

void QtDc::Polyline(std::span<const IntPoint> points) {
    StrokePath(points);
}

void QtDc::PixelLine(IntPoint from, IntPoint to, int& patternPos, const QRect& visible) {
    // Bresenham from `from` up to, not including, `to`; styled pens advance their pattern per pixel
    // and, with an opaque background, paint the gaps in the background colour. Only the pixels in
    // `visible` are handed to Qt.
    if (m_pen.style == PenStyle::Solid && m_rop == RasterOp::CopyPen && (from.x == to.x || from.y == to.y) &&
        from != to) {
        // A solid axis-parallel line is one span of pixels: filled at once, the same pixels as the
        // walk below, many times faster for the long grid and frame lines of a drawing.
        const QRect span = from.y == to.y ? QRect(QPoint(std::min(from.x, to.x + 1), from.y),
                                                  QPoint(std::max(from.x, to.x - 1), from.y))
                                          : QRect(QPoint(from.x, std::min(from.y, to.y + 1)),
                                                  QPoint(from.x, std::max(from.y, to.y - 1)));
        const QRect shown = span.intersected(visible);
        if (!shown.isEmpty())
            m_painter.fillRect(shown, ToQColor(m_pen.color));
        return;
    }
    const auto pattern = DashPattern(m_pen.style);
    QPolygon on;
    QPolygon off;
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = -std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    long long err = dx + dy;
    int x = from.x;
    int y = from.y;
    while (x != to.x || y != to.y) {
        const bool dash = PatternOn(pattern, patternPos++);
        if (visible.contains(x, y))
            (dash ? on : off) << QPoint(x, y);
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    QPen pen(ToQColor(m_pen.color), 0);
    pen.setCosmetic(true);
    m_painter.setPen(pen);
    m_painter.drawPoints(on);
    if (!off.isEmpty() && m_bkMode == BackgroundMode::Opaque) {
        pen.setColor(ToQColor(m_bkColor));
        m_painter.setPen(pen);
        m_painter.drawPoints(off);
    }
}

void QtDc::StrokePath(std::span<const IntPoint> given) {
    if (given.size() < 2 || m_pen.style == PenStyle::Null)
        return;
    const std::vector<IntPoint> held = Held(given);
    const std::span<const IntPoint> points = held;
    ShapeScope scope(*this);
    if (m_raster && m_pen.width <= 1) {
        // The device's pixels in the painter's coordinates. The combined transform, not the device
        // transform: a widget's painter draws into its window's backing store, and the device
        // transform adds the widget's offset in that window, which the widget's own size does not
        // cover, so that lines near its right and bottom edges were dropped.
        const QPaintDevice* device = m_painter.device();
        QRect visible(0, 0, device->width(), device->height());
        bool invertible = false;
        const QTransform toLogical = m_painter.combinedTransform().inverted(&invertible);
        if (invertible)
            visible = toLogical.mapRect(visible).adjusted(-1, -1, 1, 1);
        int patternPos = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const IntPoint a = points[i - 1];
            const IntPoint b = points[i];
            const long long steps = std::max(std::llabs(static_cast<long long>(b.x) - a.x),
                                             std::llabs(static_cast<long long>(b.y) - a.y));
            if (steps <= kMaxPixelLine) {
                PixelLine(a, b, patternPos, visible);
                continue;
            }
            // A line far longer than any screen: only its part near the device is walked, the
            // pattern advanced as if the rest had been.
            const auto part = ClipSegment(a, b, visible.adjusted(-2, -2, 2, 2));
            if (!part) {
                patternPos += static_cast<int>(steps % (1 << 20));
                continue;
            }
            const auto skipped =
                static_cast<int>(std::max(std::llabs(static_cast<long long>(part->first.x) - a.x),
                                          std::llabs(static_cast<long long>(part->first.y) - a.y)));
            patternPos += skipped % (1 << 20);
            PixelLine(part->first, part->second, patternPos, visible);
        }
        return;
    }
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPolyline(ToQPolygon(points));
}

void QtDc::Polygon(std::span<const IntPoint> points) {
    if (points.size() < 2)
        return;
    ShapeScope scope(*this);
    m_painter.drawPolygon(ToQPolygon(points), ToFillRule(m_fillMode));
}

void QtDc::Rectangle(const IntRect& rect) {
    ShapeScope scope(*this);
    m_painter.drawRect(OutlineRect(rect));
}

void QtDc::RoundRect(const IntRect& rect, int cornerWidth, int cornerHeight) {
    ShapeScope scope(*this);
    m_painter.drawRoundedRect(OutlineRect(rect), std::abs(Held(cornerWidth)) / 2.0,
                              std::abs(Held(cornerHeight)) / 2.0, Qt::AbsoluteSize);
}

void QtDc::Ellipse(const IntRect& rect) {
    ShapeScope scope(*this);
    m_painter.drawEllipse(OutlineRect(rect));
}

void QtDc::Arc(const IntRect& rect, IntPoint start, IntPoint end) {
    DrawArcShape(ArcKind::Arc, rect, start, end);
}
void QtDc::Chord(const IntRect& rect, IntPoint start, IntPoint end) {
    DrawArcShape(ArcKind::Chord, rect, start, end);
}
void QtDc::Pie(const IntRect& rect, IntPoint start, IntPoint end) {
    DrawArcShape(ArcKind::Pie, rect, start, end);
}

void QtDc::DrawArcShape(ArcKind kind, const IntRect& rect, IntPoint start, IntPoint end) {
    const QRectF box = OutlineRect(rect);
    const double a = box.width() / 2.0;
    const double b = box.height() / 2.0;
    if (a <= 0 || b <= 0)
        return;
    const QPointF c = box.center();
    // The arc starts where the ray from the centre through `start` meets the ellipse. Qt takes the
    // ellipse's parametric angle (counter-clockwise on screen), which is the angle of the ray
    // scaled to the unit circle.
    auto paramAngle = [&](IntPoint p) {
        const double dx = (p.x - c.x()) / a;
        const double dy = (c.y() - p.y) / b;
        if (dx == 0 && dy == 0)
            return 0.0;
        return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    };
    const double from = paramAngle(start);
    const double to = paramAngle(end);
    double sweep = 0;
    if (m_arcDirection == ArcDirection::CounterClockwise) {
        sweep = std::fmod(to - from + 720.0, 360.0);
        if (sweep < 1e-9)
            sweep = 360.0;
    } else {
        sweep = -std::fmod(from - to + 720.0, 360.0);
        if (sweep > -1e-9)
            sweep = -360.0;
    }
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(c);
        path.arcTo(box, from, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, from);
        path.arcTo(box, from, sweep);
        if (kind == ArcKind::Chord)
            path.closeSubpath();
    }
    ShapeScope scope(*this);
    if (kind == ArcKind::Arc)
        m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
}

void QtDc::FillRect(const IntRect& given, Color color) {
    const IntRect rect = Held(given);
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
}

void QtDc::SetPixel(int x, int y, Color color) {
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void QtDc::DrawEdge(const IntRect& rect, EdgeStyle style, unsigned sides) {
    struct Border {
        Color topLeft;
        Color bottomRight;
    };
    const Border raisedOuter{kEdgeLight, kEdgeDarkShadow};
    const Border raisedInner{kEdgeHighlight, kEdgeShadow};
    const Border sunkenOuter{kEdgeShadow, kEdgeHighlight};
    const Border sunkenInner{kEdgeDarkShadow, kEdgeLight};
    Border outer = raisedOuter;
    Border inner = raisedInner;
    switch (style) {
        case EdgeStyle::Raised:
            outer = raisedOuter, inner = raisedInner;
            break;
        case EdgeStyle::Sunken:
            outer = sunkenOuter, inner = sunkenInner;
            break;
        case EdgeStyle::Etched:
            outer = sunkenOuter, inner = raisedInner;
            break;
        case EdgeStyle::Bump:
            outer = raisedOuter, inner = sunkenInner;
            break;
    }
    IntRect r = Held(rect);
    for (const Border& border : {outer, inner}) {
        if (r.Width() <= 0 || r.Height() <= 0)
            return;
        // Top and left first, so that the shadow owns the top-right and bottom-left corners.
        if (sides & EdgeSides::kTop)
            FillRect({r.left, r.top, r.right, r.top + 1}, border.topLeft);
        if (sides & EdgeSides::kLeft)
            FillRect({r.left, r.top, r.left + 1, r.bottom}, border.topLeft);
        if (sides & EdgeSides::kBottom)
            FillRect({r.left, r.bottom - 1, r.right, r.bottom}, border.bottomRight);
        if (sides & EdgeSides::kRight)
            FillRect({r.right - 1, r.top, r.right, r.bottom}, border.bottomRight);
        if (sides & EdgeSides::kLeft)
            ++r.left;
        if (sides & EdgeSides::kTop)
            ++r.top;
        if (sides & EdgeSides::kRight)
            --r.right;
        if (sides & EdgeSides::kBottom)
            --r.bottom;
    }
}

void QtDc::GradientTriangles(std::span<const TriVertex> vertices,
                             std::span<const std::array<int, 3>> triangles) {
    QRect bounds = GouraudBounds(vertices, triangles);
    if (const QPaintDevice* device = m_painter.device();
        device && device->width() > 0 && device->height() > 0)
        bounds &= QRect(0, 0, device->width(), device->height());
    if (bounds.isEmpty())
        return;
    // Raster devices get one sample per pixel. Printers and vector pictures, whose device pixels
    // may number hundreds of millions, get at most kMaxGradientSamples samples, smoothly scaled.
    const double samples = static_cast<double>(bounds.width()) * bounds.height();
    const double scale =
        m_raster || samples <= kMaxGradientSamples ? 1.0 : std::sqrt(kMaxGradientSamples / samples);
    const QImage image = RenderGouraud(vertices, triangles, bounds, scale);
    if (image.isNull())
        return;
    if (scale == 1.0) {
        m_painter.drawImage(bounds.topLeft(), image);
        return;
    }
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.drawImage(QRectF(bounds.left(), bounds.top(), image.width() / scale, image.height() / scale),
                        image);
    m_painter.restore();
}

void QtDc::TextOut(int x, int y, std::string_view text) {
    const QString qs = ToQString(text);
    const QFontMetrics fm(*m_qfont, m_painter.device());
    const int width = fm.horizontalAdvance(qs);
    const int ascent = fm.ascent();
    const int descent = fm.descent();
    const bool updateCp = (m_textAlign & TextAlign::kUpdateCp) != 0;
    const QPoint reference = updateCp ? QPoint(m_position.x, m_position.y) : QPoint(Held(x), Held(y));

    const unsigned horizontal = m_textAlign & TextAlign::kCenter;
    const unsigned vertical = m_textAlign & TextAlign::kBaseline;
    int dx = 0;
    if (horizontal == TextAlign::kCenter)
        dx = -width / 2;
    else if (horizontal == TextAlign::kRight)
        dx = -width;
    int baseline = ascent;  // top alignment
    if (vertical == TextAlign::kBaseline)
        baseline = 0;
    else if (vertical == TextAlign::kBottom)
        baseline = -descent;

    const double angle = m_font.escapement / 10.0;
    m_painter.save();
    m_painter.translate(reference);
    if (m_font.escapement != 0)
        m_painter.rotate(-angle);
    if (m_bkMode == BackgroundMode::Opaque)
        m_painter.fillRect(QRect(dx, baseline - ascent, width, ascent + descent), ToQColor(m_bkColor));
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.setFont(*m_qfont);
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.drawText(QPoint(dx, baseline), qs);
    m_painter.restore();

    if (updateCp && horizontal != TextAlign::kCenter) {
        // The current position moves along the baseline past the text (back over it when right-aligned).
        const double rad = angle * std::numbers::pi / 180.0;
        const int sign = horizontal == TextAlign::kRight ? -1 : 1;
        m_position =
            Held(IntPoint{m_position.x + sign * static_cast<int>(std::lround(width * std::cos(rad))),
                          m_position.y - sign * static_cast<int>(std::lround(width * std::sin(rad)))});
    }
}

IntSize QtDc::GetTextExtent(std::string_view text) {
    const QFontMetrics fm(*m_qfont, m_painter.device());
    return {fm.horizontalAdvance(ToQString(text)), fm.ascent() + fm.descent()};
}

TextMetrics QtDc::GetTextMetrics() {
    const QFontMetrics fm(*m_qfont, m_painter.device());
    TextMetrics tm;
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - m_qfont->pixelSize());
    tm.externalLeading = std::max(0, fm.leading());
    tm.aveCharWidth = fm.averageCharWidth();
    tm.maxCharWidth = fm.maxWidth();
    return tm;
}

namespace {

/// The source part of an opaque picture as a QImage over the picture's own pixels (no copy), or
/// a null image when the part is mirrored, reaches outside the picture or has a pixel that is
/// not opaque: those go the copying way.
QImage OpaquePartInPlace(const Image& image, const IntRect& source) {
    if (source.Width() <= 0 || source.Height() <= 0 || source.left < 0 || source.top < 0 ||
        source.right > image.width || source.bottom > image.height ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return {};
    const std::uint32_t* first =
        image.pixels.data() + static_cast<std::size_t>(source.top) * image.width + source.left;
    for (int y = 0; y < source.Height(); ++y) {
        const std::uint32_t* row = first + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < source.Width(); ++x)
            if ((row[x] >> 24) != 0xFF)
                return {};
    }
    return QImage(reinterpret_cast<const uchar*>(first), source.Width(), source.Height(),
                  static_cast<qsizetype>(image.width) * 4, QImage::Format_RGB32);
}

}  // namespace

void QtDc::StretchBlt(const IntRect& dest, const Image& image, const IntRect& source, StretchMode mode) {
    if (dest.Width() > 0 && dest.Height() > 0) {
        // An opaque picture drawn the right way round is read where it lies: a large picture
        // is not copied twice at every repaint.
        const QImage part = OpaquePartInPlace(image, source);
        if (!part.isNull()) {
            m_painter.save();
            m_painter.setRenderHint(QPainter::SmoothPixmapTransform, mode == StretchMode::Halftone);
            m_painter.drawImage(QRectF(ToQRect(dest)), part);
            m_painter.restore();
            return;
        }
    }
    const QImage full = ToQImage(image);
    if (full.isNull() || dest.Width() == 0 || dest.Height() == 0)
        return;
    // Pixels are copied as they are: the alpha channel plays no part, as in a bitmap blit.
    const QImage part = SourcePart(full, dest, source).convertToFormat(QImage::Format_RGB32);
    if (part.isNull())
        return;
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, mode == StretchMode::Halftone);
    m_painter.drawImage(QRectF(ToQRect(dest)), part);
    m_painter.restore();
}

void QtDc::TransparentBlt(const IntRect& dest, const Image& image, const IntRect& source, Color transparent) {
    const QImage full = ToQImage(image);
    if (full.isNull() || dest.Width() == 0 || dest.Height() == 0)
        return;
    QImage part = SourcePart(full, dest, source).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(RedOf(transparent), GreenOf(transparent), BlueOf(transparent)) & 0xFFFFFF;
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            line[x] = (line[x] & 0xFFFFFF) == key ? 0u : (line[x] | 0xFF000000u);
    }
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(QRectF(ToQRect(dest)), part);
    m_painter.restore();
}

void QtDc::SetClipRect(std::optional<IntRect> rect) {
    if (!rect) {
        RemoveClip(m_painter);
        return;
    }
    m_painter.setClipRect(ToQRect(*rect));
}

void QtDc::SetClipPolygon(std::span<const IntPoint> points) {
    // Fewer than three corners enclose nothing: the clip is removed rather than hiding everything.
    if (points.size() < 3) {
        RemoveClip(m_painter);
        return;
    }
    m_painter.setClipRegion(QRegion(ToQPolygon(points), ToFillRule(m_fillMode)));
}

void QtDc::IntersectClipPolygon(std::span<const IntPoint> points) {
    if (points.size() < 3)
        return;
    const QRegion region(ToQPolygon(points), ToFillRule(m_fillMode));
    m_painter.setClipRegion(region, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtDc::SaveClip() {
    m_savedClips.push_back(m_painter.hasClipping() ? std::optional<QRegion>(m_painter.clipRegion())
                                                   : std::nullopt);
}

void QtDc::RestoreClip() {
    if (m_savedClips.empty())
        return;
    const std::optional<QRegion> clip = std::move(m_savedClips.back());
    m_savedClips.pop_back();
    if (clip)
        m_painter.setClipRegion(*clip);
    else
        RemoveClip(m_painter);
}

DeviceCaps QtDc::GetDeviceCaps() {
    if (m_capsOverride)
        return *m_capsOverride;
    DeviceCaps caps;
    const QPaintDevice* device = m_painter.device();
    if (!device)
        return caps;
    caps.logPixelsX = device->logicalDpiX();
    caps.logPixelsY = device->logicalDpiY();
    caps.horzRes = device->width();
    caps.vertRes = device->height();
    caps.horzSizeMm = device->widthMM();
    caps.vertSizeMm = device->heightMM();
    caps.isPrinter = dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
    return caps;
}

}  // namespace platform
