#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/dc.h"

/// An x-y result plot: up to 16 curves of at most 4096 points, axis end labels, an x-axis title,
/// a box of curve names, a two-column block of text lines, a time stamp, a cursor read-out and an
/// inverting cross-hair. The owner copies its curves and texts in before each drawing and draws
/// through any drawing context (screen, printer page, picture); the plot keeps nothing else.
///
/// Drawing order per paint: DrawFrame (when the frame must be recomputed), DrawCurves, DrawLegend.
/// No operation fails: degenerate sizes, no curves or no data draw nothing.
class CScope {
public:
    static constexpr int SCOPE_MAX_CURVES = 16;
    static constexpr int SCOPE_MAX_POINTS = 4096;
    static constexpr int SCOPE_MAX_LINES = 128;

    CScope();
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

    int iLabelHighlight = 0;  ///< axis labels in white: the display selector works on this plot
    int iPrintMode = 0;       ///< printer or picture: white paper, print palette, heavier pens
    int iHasData = 1;
    int nCurves = 0;
    int nQuantities = 0;  ///< plotted quantities that supplied the curves
    std::array<int, SCOPE_MAX_CURVES> vInRange{};
    std::array<int, SCOPE_MAX_CURVES> vPointCount{};
    /// Per curve SCOPE_MAX_POINTS values, allocated once.
    std::array<std::vector<double>, SCOPE_MAX_CURVES> vX, vY;
    std::array<int, SCOPE_MAX_CURVES> vPenStyle{};  ///< 0 solid, 1 dashed
    int iFontHeight = 0;
    int iClipHarmonics = 0;
    double dXMin = 0, dXMax = 0, dYMin = 0, dYMax = 0;
    double dScale = 1.0;
    double dVertZoom = 1.0;
    /// The smallest y span the in-range values can resolve, in their unit (0: none). A tighter
    /// range is widened about its middle to this span, so rounding noise of values that are all
    /// alike is drawn flat instead of as spikes across the plot.
    double dYResolution = 0.0;
    double dXAtPixel0 = 0, dXPerPixel = 0, dYAtPixel0 = 0, dYPerPixel = 0;
    std::string sXUnit, sYUnit;
    std::string sTitle = "ERROR: Undefined Title.";
    std::string sXTitle;
    std::array<std::string, SCOPE_MAX_CURVES> vCurveNames;
    std::int64_t tTimeStamp = 0;  ///< calendar seconds; shown when above 0
    std::array<platform::Color, SCOPE_MAX_CURVES> vScreenColors;
    std::array<platform::Color, SCOPE_MAX_CURVES> vPrintColors;
    platform::Color iBackColorLight = 0xFFFFFF;
    platform::Color iBackColorDark = 0x800000;
    platform::IntRect rcOuter, rcFrame, rcPlot;
    /// The name box on the screen, or kNoNameBox when none is left there to erase.
    static constexpr platform::IntRect kNoNameBox{-1, 0, 0, 0};
    platform::IntRect rcNameBox = kNoNameBox;
    platform::IntPoint ptCrossHair{-1, 0};
    int nLines = 0;
    std::array<std::string, SCOPE_MAX_LINES> vLines;

    void DrawFrame(platform::Dc& dc);
    void DrawCurves(platform::Dc& dc);
    void DrawLegend(platform::Dc& dc);
    /// The "x, y" read-out of a point in the plot area (moving the cross-hair there), or empty
    /// outside it (removing the cross-hair).
    std::string GetCursorText(platform::IntPoint point, platform::Dc& dc);
    /// The read-out alone, for windows that draw the cross-hair with their next paint.
    std::string CursorReadOut(platform::IntPoint point) const;
    /// Erases the last cross-hair and draws one at `point` (none: only erases).
    void DrawCrossHair(platform::Dc& dc, std::optional<platform::IntPoint> point);

    /// Widens lo..hi to n steps of a nice size (a table entry times a power of ten) starting at a
    /// multiple of the step (at 0 when lo is 0).
    static void NiceScale(double& lo, double& hi, int steps);
    /// Axis ranges from the curves: x as found, y over the in-range curves (points near harmonics
    /// of the base frequency left out when clipping), nice-scaled in two steps, top over the zoom.
    void ComputeRanges();
    platform::Color GetCurveColor(int curve) const;

private:
    void DrawAxes(platform::Dc& dc);
    void DrawCurve(platform::Dc& dc, int count, platform::Color color, int penStyle);
    void DrawPlotBox(platform::Dc& dc, const platform::IntRect& r, platform::Color fill, bool ticks);
    void DrawPrintBox(platform::Dc& dc, const platform::IntRect& r);
    platform::Color BackgroundColor() const;
    /// A length of `pixels` at the plot's scale, truncated toward zero.
    int Scaled(double pixels) const { return static_cast<int>(pixels * dScale); }

    std::vector<platform::IntPoint> pPixels;
};
