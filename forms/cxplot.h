#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/cxobject.h"

/// One curve slot of a plot. The arrays are owned by the plot and sized by AllocateCurves.
struct PlotCurve {
    int pointCount = 0;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<int> flags;
    std::uint32_t colour = 0;
    /// Pixels before the output's pixel factor; -1 dotted, -2 dashed, -3 dash-dot.
    int lineWidth = 2;
    /// 0 or less: lines; 1 or more: a marker at each point.
    int markerType = 0;
    int rightAxis = 0;
    int highlightedPoint = -1;
    std::string name;
    int cursorRow = -1;
    /// Whether the curve has its arrays (allocated for its point count).
    bool HasArrays() const { return !x.empty(); }
};

/// x-y plot (kind 7) with up to 64 curves, a left and an optional right y axis.
class CxPlot : public CxObject {
public:
    static constexpr int kMaxCurves = 64;
    /// Indices into the limit store and the ranges.
    enum Limit { kXMin, kXMax, kY1Min, kY1Max, kY2Min, kY2Max };

    CxPlot();

    /// Frees the arrays of all slots, then gives each of the first m_curveCount slots x, y and flag
    /// arrays of its point count, filled with x = y = index and flag 0.
    void AllocateCurves();
    /// Frees every curve, sets the curve count and point counts to 0 and repaints.
    void ClearCurves();
    /// The curve's value at x, interpolated between the bracketing samples (the nearer one in bar
    /// mode). False when x lies outside the curve or the curve does not exist.
    bool GetCurveValue(double x, int curve, double& value) const;
    /// Checks the curve data and computes the three axis ranges with the scaling of each axis type,
    /// then merges the limit store and opens up empty ranges. Returns nullptr, or the message that
    /// replaces the drawing.
    const char* ComputeRanges();

    // Record fields.
    std::uint32_t m_textColour = 0;
    std::uint32_t m_areaColour = 0xFFFFFF;
    std::uint32_t m_tickColour = 0;
    std::uint32_t m_gridColour = 0xC0C0C0;
    int m_frameStyle = 3;
    int m_fontFace = 0;
    int m_fontWeight = 0;
    int m_textSizeClass = 1;
    int m_italic = 0;
    int m_gridShown = 1;
    int m_reserved = 0;
    int m_xScaleType = 1;
    int m_y1ScaleType = 1;
    int m_y2ScaleType = 0;
    /// Position in the form's text-box list of the box showing the cursor's x (negative: none).
    int m_xReadingBox = -1;
    std::array<int, kMaxCurves> m_curveReadingBox;
    std::string m_xTitle;
    std::string m_y1Title;
    std::string m_y2Title;
    std::string m_title;
    /// 1 top left, 2 top right, 3 bottom left, 4 bottom right; other values no legend.
    int m_legendPosition = 0;
    double m_minXSpan = 0.02;
    double m_minY1Span = 0.02;
    double m_minY2Span = 0.02;
    int m_cursorAnyHeight = 0;

    // Behaviour switches set by owners.
    int m_autoScaleX = 1;
    int m_autoScaleY = 1;
    int m_connectedCurve = 1;
    int m_interactive = 1;
    int m_barMode = 0;
    int m_stickyLimits = 0;
    int m_integerXLabels = 0;
    int m_xSegments = 5;
    int m_ySegments = 4;
    std::string m_xUnit;
    std::string m_y1Unit;
    std::string m_y2Unit;
    double m_barWidthFactor = 1.0;
    int m_levelCursor = 0;
    double m_yFloor = -INFINITY;
    std::array<double, 6> m_limitStore;

    // Curves.
    int m_curveCount = 0;
    std::array<PlotCurve, kMaxCurves> m_curves;

    // Working state written by the range step and the renderer.
    std::array<double, 6> m_range;
    int m_xAscending = 1;
    /// 0 linear, 1 logarithmic.
    int m_xLogScaling = 0;
    int m_yLogScaling = 0;
    double m_zoomFactor = 1.0;
    double m_panOffset = 0.0;

    /// Fills demonstration content for previewing a form design.
    void FillSample() override;

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;

private:
    const char* CheckAndRange();
    const char* ScaleAxes();
    void MergeLimitStore();
};

/// Bisection for the interval [values[lo], values[hi]] that holds x, over rising or falling values.
/// False (lo = hi = -1 without values) when x lies outside the first and last value.
bool FindBracket(double x, const std::vector<double>& values, int& lo, int& hi);
