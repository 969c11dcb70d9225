/*
 * Handles the data side of an x-y plot: it reads the design record, sizes the curve arrays, looks
 * up curve values and derives the axis ranges. ComputeRanges runs three steps in a fixed order
 * over the shared m_range: CheckAndRange fills it from the samples, ScaleAxes widens and adjusts
 * it per axis type, and MergeLimitStore joins it with stored limits. A step that fails returns its
 * message at once, which leaves m_range only partly worked out. FindBracket serves both
 * GetCurveValue and the renderer's level cursor.
 */
#include "forms/cxplot.h"

#include <algorithm>
#include <cstdio>

#include "forms/axisscaling.h"
#include "forms/dfereader.h"

namespace {

constexpr std::uint32_t kCurveColours[] = {0x0000FF, 0xFF0000, 0x00C000, 0x008080, 0x808000, 0x800080};

// The inverted pair is the neutral start for fmin and fmax: folding in a first value of 3 gives
// 3..3. An axis without data stays inverted.
void ResetLimits(std::array<double, 6>& limits) {
    for (int i = 0; i < 6; i += 2) {
        limits[static_cast<std::size_t>(i)] = INFINITY;
        limits[static_cast<std::size_t>(i) + 1] = -INFINITY;
    }
}

}  // namespace

CxPlot::CxPlot() : CxObject(forms::ItemKind::Plot) {
    // A negative position means no box. The record sets the first five entries only, so the rest
    // keep this -1.
    m_curveReadingBox.fill(-1);
    ResetLimits(m_limitStore);
    ResetLimits(m_range);
    for (int i = 0; i < kMaxCurves; ++i) {
        auto& c = m_curves[static_cast<std::size_t>(i)];
        c.colour = i < 6 ? kCurveColours[i] : 0x000000;
        char name[32];
        std::snprintf(name, sizeof name, "Curve#%d", i + 1);
        c.name = name;
    }
}

bool CxPlot::LoadFields(forms::DfeReader& r, int) {
    if (!(ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_areaColour) &&
          r.Colour(m_tickColour) && r.Colour(m_gridColour) && r.Word(m_frameStyle) && r.Word(m_font.face) &&
          r.Word(m_font.weight) && r.Word(m_textSizeClass) && r.Word(m_font.italic) && r.Word(m_gridShown) &&
          r.Word(m_reserved) && r.Word(m_xScaleType) && r.Word(m_y1ScaleType) && r.Word(m_y2ScaleType) &&
          r.Word(m_xReadingBox))) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        // Only four positions are stored together; the fifth follows the titles and the legend
        // position, so the reads must keep this order.
        if (!r.Word(m_curveReadingBox[static_cast<std::size_t>(i)]))
            return false;
    }
    float spans[3] = {};
    if (!(r.Text(m_xTitle) && r.Text(m_y1Title) && r.Text(m_y2Title) && r.Text(m_title) &&
          r.Word(m_legendPosition) && r.Word(m_curveReadingBox[4]) && r.Float(spans[0]) &&
          r.Float(spans[1]) && r.Float(spans[2]))) {
        return false;
    }
    // A NaN span is raised too.
    m_minXSpan = std::fmax(static_cast<double>(spans[0]), 1e-8);
    m_minY1Span = std::fmax(static_cast<double>(spans[1]), 1e-8);
    m_minY2Span = std::fmax(static_cast<double>(spans[2]), 1e-8);
    return r.OptionalWord(m_cursorAnyHeight);
}

void CxPlot::AllocateCurves() {
    for (auto& c : m_curves) {
        c.x.clear();
        c.y.clear();
        c.flags.clear();
    }
    // Slots from the count onwards end up with empty arrays but keep their pointCount, so readers
    // have to check the array sizes too.
    const int count = std::clamp(m_curveCount, 0, kMaxCurves);
    for (int i = 0; i < count; ++i) {
        auto& c = m_curves[static_cast<std::size_t>(i)];
        const auto n = static_cast<std::size_t>(std::max(0, c.pointCount));
        c.x.resize(n);
        c.y.resize(n);
        c.flags.assign(n, 0);
        for (std::size_t k = 0; k < n; ++k)
            c.x[k] = c.y[k] = static_cast<double>(k);
    }
}

// The point counts must be set before AllocateCurves, which sizes the arrays from them. x grows
// geometrically from 2 through about 14.1 at i = 50 to about 96 at i = 99, so x * x - 1 stays at 3
// or more and the divisions hold.
void CxPlot::FillSample() {
    m_curveCount = 2;
    m_curves[0].pointCount = m_curves[1].pointCount = 100;
    AllocateCurves();
    for (std::size_t i = 0; i < 100; ++i) {
        const double x = 2.0 * std::pow(50.0, static_cast<double>(i) / 100.0);
        m_curves[0].x[i] = m_curves[1].x[i] = x;
        m_curves[0].y[i] = 10.0 / (x * x - 1.0) + 0.01;
        m_curves[1].y[i] = 20.0 / (x * x - 1.0) + 0.1;
    }
    m_curves[0].name = "dContVal";
    m_curves[1].name = "Current";
}

void CxPlot::ClearCurves() {
    for (auto& c : m_curves) {
        c.x.clear();
        c.y.clear();
        c.flags.clear();
        c.pointCount = 0;
    }
    m_curveCount = 0;
    Redraw(true);
}

// The values must be monotone; comparing the first with the last picks the direction. Each step
// halves the gap until lo and hi are neighbours: for {1, 3, 7} and x = 5, mid = 1 moves lo there
// and the result is 1, 2. A single value, or equal ends, takes the falling branch and matches only
// that value. When x lies outside, lo and hi are left at the first and last index.
bool FindBracket(double x, std::span<const double> values, int& lo, int& hi) {
    if (values.empty()) {
        lo = hi = -1;
        return false;
    }
    lo = 0;
    hi = static_cast<int>(values.size()) - 1;
    const auto v = [&](int i) { return values[static_cast<std::size_t>(i)]; };
    if (v(lo) < v(hi)) {
        if (x < v(lo) || x > v(hi))
            return false;
        while (lo < hi - 1) {
            const int mid = (lo + hi) / 2;
            (x < v(mid) ? hi : lo) = mid;
        }
    } else {
        if (v(lo) < x || x < v(hi))
            return false;
        while (lo < hi - 1) {
            const int mid = (lo + hi) / 2;
            (x > v(mid) ? hi : lo) = mid;
        }
    }
    return true;
}

bool CxPlot::GetCurveValue(double x, int curve, double& value) const {
    if (curve < 0 || curve >= kMaxCurves)
        return false;
    const auto& c = m_curves[static_cast<std::size_t>(curve)];
    // The curve's samples are its first point-count values.
    const auto n = static_cast<std::size_t>(std::clamp(c.pointCount, 0, static_cast<int>(c.x.size())));
    if (n == 0 || c.y.size() < n)
        return false;
    int lo = 0;
    int hi = 0;
    if (!FindBracket(x, std::span<const double>(c.x.data(), n), lo, hi))
        return false;
    const double xl = c.x[static_cast<std::size_t>(lo)];
    const double xh = c.x[static_cast<std::size_t>(hi)];
    const double yl = c.y[static_cast<std::size_t>(lo)];
    const double yh = c.y[static_cast<std::size_t>(hi)];
    // A single sample, or two samples at the same x, bracket only their own x.
    const double t = xh != xl ? (x - xl) / (xh - xl) : 0.0;
    // Between samples (1, 10) and (3, 20), x = 1.5 gives t = 0.25: 12.5 interpolated, 10 in bar
    // mode. Exactly halfway, bar mode takes the upper sample.
    if (m_barMode) {
        value = t < 0.5 ? yl : yh;
    } else {
        value = (1.0 - t) * yl + t * yh;
    }
    return true;
}

const char* CxPlot::ComputeRanges() {
    if (const char* error = CheckAndRange())
        return error;
    if (const char* error = ScaleAxes())
        return error;
    MergeLimitStore();
    return nullptr;
}

const char* CxPlot::CheckAndRange() {
    const int count = std::clamp(m_curveCount, 0, kMaxCurves);
    if (count == 0)
        return "No plot data defined...";
    const auto curve = [&](int i) -> PlotCurve& { return m_curves[static_cast<std::size_t>(i)]; };
    // GetDataRange gets a bare pointer and a count, so arrays shorter than pointCount must be kept
    // out or it would read past their end.
    const auto hasData = [&](int i) {
        const auto& c = curve(i);
        return c.pointCount > 0 && c.HasArrays() && static_cast<int>(c.x.size()) >= c.pointCount &&
               static_cast<int>(c.y.size()) >= c.pointCount;
    };
    bool any = false;
    for (int i = 0; i < count; ++i)
        any = any || hasData(i);
    if (!any)
        return "No plot data...";
    ResetLimits(m_range);
    double& xMin = m_range[kXMin];
    double& xMax = m_range[kXMax];

    const auto addRange = [&](const std::vector<double>& values, int n, int widen, double& lo, double& hi,
                              bool isX) {
        double a = 0;
        double b = 0;
        const int result = GetDataRange(values.data(), n, a, b, widen);
        if (result == 0)
            return false;
        // Clearing m_xAscending keeps Render from opening a zoom window, whose binary search over
        // x needs ascending samples.
        if (isX && result == 2)
            m_xAscending = 0;
        lo = std::fmin(lo, a);
        hi = std::fmax(hi, b);
        return true;
    };

    // Without a right axis every slot moves to the left one, so its values count towards the y
    // range that remains.
    if (m_y2ScaleType == 0) {
        for (auto& c : m_curves)
            c.rightAxis = 0;
    }
    if (m_y2ScaleType > 0 && count == 2) {
        // Both curves are expected to carry data; one without fails as invalid data.
        auto& c0 = curve(0);
        auto& c1 = curve(1);
        if (!hasData(0) || !addRange(c0.x, c0.pointCount, m_autoScaleX, xMin, xMax, true))
            return "Invalid X-Coordinate Data (Left)";
        if (!addRange(c0.y, c0.pointCount, m_autoScaleY, m_range[kY1Min], m_range[kY1Max], false))
            return "Invalid Left Y-Axis Data";
        if (!hasData(1) || !addRange(c1.x, c1.pointCount, m_autoScaleX, xMin, xMax, true))
            return "Invalid X-Coordinate Data (Right)";
        if (!addRange(c1.y, c1.pointCount, m_autoScaleY, m_range[kY2Min], m_range[kY2Max], false))
            return "Invalid Right Y-Axis Data";
        // With neither curve marked, the second goes to the right axis, so that MapY reads the
        // range just filled from it.
        if (!c0.rightAxis && !c1.rightAxis)
            c1.rightAxis = 1;
    } else {
        // The first pass takes the left-axis curves, the second the right-axis ones. Unlike the
        // two-curve case above, curves without data are skipped here instead of failing.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < count; ++i) {
                auto& c = curve(i);
                if ((c.rightAxis != 0) != (pass == 1) || !hasData(i))
                    continue;
                if (!addRange(c.x, c.pointCount, m_autoScaleX, xMin, xMax, true))
                    return "Invalid X-Coordinate Data";
                double& lo = pass == 0 ? m_range[kY1Min] : m_range[kY2Min];
                double& hi = pass == 0 ? m_range[kY1Max] : m_range[kY2Max];
                if (!addRange(c.y, c.pointCount, m_autoScaleY, lo, hi, false))
                    return "Invalid Y-Coordinate Data";
            }
        }
    }
    m_range[kY1Min] = std::fmax(m_range[kY1Min], m_yFloor);
    m_range[kY2Min] = std::fmax(m_range[kY2Min], m_yFloor);
    // This comes after the floor, so zero wins: data from 2 with a floor of 5 gives 5, then 0.
    if (m_yFromZero) {
        m_range[kY1Min] = std::fmin(m_range[kY1Min], 0.0);
        m_range[kY2Min] = std::fmin(m_range[kY2Min], 0.0);
    }
    return nullptr;
}

const char* CxPlot::ScaleAxes() {
    // The full span is added on each side: 5..5 with a span of 0.02 becomes 4.98..5.02, while 0..0
    // on an axis from zero becomes 0..0.02. It has to run before the scale adjustment, which works
    // on the widened ends.
    const auto widen = [](double& lo, double& hi, double span, bool fromZero) {
        if (span > hi - lo) {
            // An axis that starts at zero grows upwards only.
            if (!(fromZero && lo == 0.0))
                lo -= span;
            hi += span;
        }
    };
    if (m_xScaleType <= 1 && m_autoScaleX)
        widen(m_range[kXMin], m_range[kXMax], m_minXSpan, false);
    if (m_y1ScaleType == 1 && m_autoScaleY)
        widen(m_range[kY1Min], m_range[kY1Max], m_minY1Span, m_yFromZero != 0);
    if (m_y2ScaleType == 1 && m_autoScaleY)
        widen(m_range[kY2Min], m_range[kY2Max], m_minY2Span, m_yFromZero != 0);

    if (m_xScaleType <= 1) {
        m_xLogScaling = 0;
        if (m_autoScaleX && !AdjustScale(m_range[kXMin], m_range[kXMax], m_xSegments))
            return "error in AdjustScale (X)";
    } else if (m_xScaleType == 2) {
        m_xLogScaling = 1;
        if (m_autoScaleX && !AdjustLScale(m_range[kXMin], m_range[kXMax], m_xSegments))
            return "error in AdjustLScale (X)";
    }
    if (m_y1ScaleType == 1) {
        m_yLogScaling = 0;
        if (m_autoScaleY && !AdjustScale(m_range[kY1Min], m_range[kY1Max], m_ySegments))
            return "error in AdjustScale (Y1)";
    } else if (m_y1ScaleType == 2) {
        m_yLogScaling = 1;
        if (m_autoScaleY && !AdjustLScale(m_range[kY1Min], m_range[kY1Max], m_ySegments))
            return "error in AdjustLScale (Y1)";
    }
    // Both y axes share m_yLogScaling. This block runs last, so a right axis of type 1 or 2
    // decides the flag, and type 0 leaves the left axis's choice.
    if (m_y2ScaleType == 1) {
        m_yLogScaling = 0;
        if (m_autoScaleY && !AdjustScale(m_range[kY2Min], m_range[kY2Max], m_ySegments))
            return "error in AdjustScale (Y2)";
    } else if (m_y2ScaleType == 2) {
        m_yLogScaling = 1;
        if (m_autoScaleY && !AdjustLScale(m_range[kY2Min], m_range[kY2Max], m_ySegments))
            return "error in AdjustLScale (Y2)";
    }
    return nullptr;
}

void CxPlot::MergeLimitStore() {
    for (int i = 0; i < 6; i += 2) {
        const auto lo = static_cast<std::size_t>(i);
        m_range[lo] = std::fmin(m_range[lo], m_limitStore[lo]);
        m_range[lo + 1] = std::fmax(m_range[lo + 1], m_limitStore[lo + 1]);
    }
    // Sticky limits keep the union, so later ranges can only grow; otherwise stored limits count
    // for one pass. Saving before the loop below keeps its artificial margins out of the store.
    if (m_stickyLimits) {
        m_limitStore = m_range;
    } else {
        ResetLimits(m_limitStore);
    }
    for (int i = 0; i < 6; i += 2) {
        const auto lo = static_cast<std::size_t>(i);
        // Equal ends would make MapX and MapY divide by zero. A range of 5..5 opens to 0..10 and
        // 0.2..0.2 to -0.8..1.2; a y axis from zero turns 0..0 into 0..1.
        if (m_range[lo] == m_range[lo + 1]) {
            const double v = m_range[lo];
            const double d = std::fmax(1.0, std::fabs(v));
            m_range[lo] = m_yFromZero && i > 0 && v == 0.0 ? 0.0 : v - d;
            m_range[lo + 1] = v + d;
        }
    }
}
