#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "forms/cxobject.h"
#include "forms/formdraw.h"

class CxTextBox;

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
    forms::FontCodes m_font;
    int m_textSizeClass = 1;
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
    /// What the owner has to say about data the plot cannot show, in the user's words (lines
    /// separated by "\r\n"); when not empty it is written in place of the curves.
    std::string m_dataProblem;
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
    /// Both y axes start at zero (for quantities that cannot be negative: areas, counts).
    int m_yFromZero = 0;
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

    // Drawing.
    /// Paints the whole item on the device context. True also when a message replaces the drawing.
    bool Render(platform::Dc* dc, const forms::FormTransform* transform);
    /// Draws the cursor at x (erasing the last one), writes the read-outs into the listed text
    /// boxes and calls the cursor hook.
    void DrawCursor(platform::Dc& dc, std::span<CxTextBox* const> textBoxes, double x);
    /// Level readings of the horizontal cursor at pixel row `row`; changed boxes are repainted at
    /// once on the device context when one is given.
    void ShowLevelValues(std::span<CxTextBox* const> textBoxes, int row, platform::Dc* dc = nullptr);
    /// Pixel column and row of a value pair on the x axis and the given y axis; the row is -1 on a
    /// logarithmic axis for values of 0 or less.
    int MapX(double x) const;
    int MapY(double y, int rightAxis) const;
    /// The x value of a pixel column: linear through the visible window, or over the whole range
    /// on a logarithmic x axis.
    double ColumnToX(int column) const;

    // Mouse handling.
    /// Tracks the cursor to the point, or ends the tracking without one.
    void TrackCursor(platform::Dc& dc, std::span<CxTextBox* const> textBoxes,
                     const platform::IntPoint* point);
    /// The curve point nearest the mouse by |dx| + |dy| below 10 pixels; -1 when none.
    int PickPoint(platform::IntPoint point) const;
    void PanStart(int x);
    /// True when the pan offset changed.
    bool PanMove(int x);
    void PanEnd() { m_panStartX = -1; }
    /// True when the zoom factor changed.
    bool Zoom(int wheelDelta);

    using DrawHook = std::function<void(platform::Dc*, CxDialog*, void*, CxPlot*)>;
    /// (device context, form, owner, x, point or nullptr); x is +infinity when the cursor ends.
    using CursorHook =
        std::function<void(platform::Dc*, CxDialog*, void*, double, const platform::IntPoint*)>;
    using MouseCallback = std::function<void(platform::Dc*, CxDialog*, void*, int, int, int)>;
    DrawHook m_drawHook;
    CursorHook m_cursorHook;
    std::function<void(CxDialog*, void*, int)> m_onPointPicked;
    MouseCallback m_onMouseDown;
    MouseCallback m_onMouseUp;
    MouseCallback m_onMouseMove;
    /// The only curve point picking looks at; -1 all curves.
    int m_selectedCurve = -1;

    /// A grid of values that switches the plot to contour lines: z[i * ny + j], i along x, j upward.
    struct ContourGrid {
        int nx = 0;
        int ny = 0;
        std::vector<double> z;
        int levelCount = 0;
        double levelBase = 0.0;
        double levelStep = 1.0;
        int logarithmicLevels = 0;
        double At(int i, int j) const { return z[static_cast<std::size_t>(i) * ny + j]; }
    };
    std::optional<ContourGrid> m_contour;

    // Layout and cursor state of the last Render.
    platform::IntRect m_axesBox;
    platform::IntRect m_dataRect;
    double m_windowMin = 0.0;
    double m_windowMax = 1.0;
    int m_windowActive = 0;
    int m_cursorColumn = -1;
    int m_levelRow = -1;
    platform::IntPoint m_crossPoint{-1, -1};
    int m_textUnit = 12;
    int m_panStartX = -1;
    double m_panStartOffset = 0.0;

    bool Draw(platform::Dc* dc, const forms::FormTransform* transform) override;

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;

private:
    void DrawGrid(platform::Dc& dc);
    void DrawCurves(platform::Dc& dc, double pixelFactor, int barHalf);
    void DrawBars(platform::Dc& dc, const PlotCurve& curve, int first, int last, int offset, int half);
    void DrawContours(platform::Dc& dc);
    void DrawAxes(platform::Dc& dc);
    /// The points of a curve inside the zoom window (all points when the window is off).
    void VisibleSpan(const PlotCurve& curve, int& first, int& last) const;
    /// Erases (draws again in NOTXOR) the vertical cursor and its two-axis markers.
    void XorCursor(platform::Dc& dc);
    const char* CheckAndRange();
    const char* ScaleAxes();
    void MergeLimitStore();
};

/// Bisection for the interval [values[lo], values[hi]] that holds x, over rising or falling values.
/// False (lo = hi = -1 without values) when x lies outside the first and last value.
bool FindBracket(double x, std::span<const double> values, int& lo, int& hi);
