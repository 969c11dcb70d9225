#pragma once

#include <string>
#include <vector>

#include "instrument/calibration/caseplot.h"
#include "instrument/casesetup.h"
#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}

/// The state and the window-free behaviour of one case view: its display settings (saved with the
/// case), the title of its window, the horizontal zoom with its scroll position, the rectangles
/// of printing and copying, and the picture it draws. The case view widget forwards its events
/// here and paints what this decides.
class CaseView {
public:
    static constexpr int kScrollRange = 500;
    static constexpr double kMaxZoom = 64.0;
    static constexpr int kCopyWidth = 2048;
    static constexpr int kCopyHeight = 1024;
    /// The plot's scale in the copied picture.
    static constexpr double kCopyScale = 3.0;
    /// Waveform settings of the view; the case record keeps them as its first 14 entries.
    static constexpr int kWaveformWords = 14;

    // Settings saved with the case.
    int scrollPosition = 0;
    int channelCount = 1;
    int channels[CaseViewAttributes::kMaxChannels] = {};
    double zoom = 1.0;
    int firstQuantity = 0;
    int secondQuantity = 0;  ///< set to the last quantity ("NONE") at construction
    int viewFlag1 = 0;
    int viewFlag2 = 0;
    int firstQuantityMode = 1;
    int secondQuantityMode = 0;
    int plotMode = 0;
    int waveformWords[kWaveformWords] = {};

    /// The plot settings of the window that shows this state, or none. They are what the case
    /// records keep when present; the window keeps their zoom and scroll position in step.
    CasePlotSettings* plotSettings = nullptr;

    // Drawing state.
    int erase = 1;
    int lastPosition = 0;
    double secondZoom = 1.0;
    double previousZoom = 1.0;

    CaseView();

    /// Copies the settings into a case record, and back.
    void StoreAttributes(CaseViewAttributes& record) const;
    void LoadAttributes(const CaseViewAttributes& record);

    /// The window title: the document title with " - " first quantity and " + " second quantity
    /// (each only when it names a quantity other than the last, "NONE"). While an auto report runs
    /// only one quantity name: the second's when valid, else the first's, else empty.
    std::string TitleText(const std::string& documentTitle, bool autoReportRunning) const;

    /// What UpdateZoom asks of the window: show or hide the scroll bar, and whether the repaint
    /// that follows must redraw the plot frame.
    struct ZoomUpdate {
        bool showScrollBar = false;
        bool redrawFrame = false;
    };
    /// Clamps the zoom to at least 1 and decides the scroll bar and frame redraw; afterwards the
    /// erase flag is set again for the next paint.
    ZoomUpdate UpdateZoom();
    /// A wheel turn of `delta` wheel units (Ctrl held: finer); the zoom stays within 1..64.
    void Wheel(int delta, bool control);

    /// Right button pressed at x with the plot's drawing area from plotLeft to plotRight: the drag
    /// anchor. False (nothing to drag) at zoom 1.
    bool BeginDrag(int x, int plotLeft, int plotRight);
    /// The mouse moved to x during a right-button drag: the new scroll position when it changed.
    bool Drag(int x, int plotLeft, int plotRight);

    enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, ThumbPosition, ThumbTrack, Other };
    /// A scroll bar message; `barPosition` is the bar's position for the thumb codes. True when
    /// the scroll position changed since the last repaint (the view then repaints).
    bool Scroll(ScrollCode code, int barPosition);

    /// The plot rectangle and scale on a printed page of W x H device pixels for a window client
    /// area of w x h: centred, 80 % of the limiting side, the window's proportions kept.
    struct PrintLayout {
        platform::IntRect rect;
        double scale = 1.0;
    };
    static PrintLayout PrintRectangle(int pageWidth, int pageHeight, int clientWidth, int clientHeight);
    /// The rectangles of a case's `paneCount` plots on a page of W x H device pixels: one under
    /// another in the order given, together filling the page inside a margin of a twentieth of its
    /// shorter side, their text scaled to the page width. None for an empty page.
    static std::vector<PrintLayout> PagePanes(int pageWidth, int pageHeight, int paneCount);

    /// Draws the case picture into `rect`: a frame with the case title and its function (the
    /// result plots come with the plot object), and `note` centred in the empty plot.
    void Draw(platform::Dc& dc, const platform::IntRect& rect, const std::string& title,
              const std::string& function, bool lightBackground, const std::string& note = {}) const;

    /// What an empty case window tells the user: the case has stored records that a playback
    /// shows, or nothing measured yet.
    static const char* EmptyPlotNote(bool storedRecords);
    /// Why printing a case without results wrote nothing, and what gives it results.
    static const char* NothingToPrintNote(bool storedRecords);

private:
    double m_dragAnchor = 0.0;
};
