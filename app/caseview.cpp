/*
 * Keeps the display state of one case view and turns mouse and scroll input, page sizes and case
 * records into new state, rectangles and a drawing. The wheel changes only the zoom; UpdateZoom
 * then settles what the window must show for it. Dragging and scrolling move a position between 0
 * and 500, and both report a change by comparing it with lastPosition. A drag needs BeginDrag
 * first, for the anchor it stores.
 */
#include "app/caseview.h"

#include <algorithm>
#include <cmath>

#include "common/appdefaults.h"
#include "platform/api/dc.h"

using platform::IntRect;
using platform::Rgb;

namespace {

// The last entry stands for no quantity, so it fails here along with indexes out of range; with 12
// quantities, 0 to 10 pass. Callers rely on this before they index g_PlotQuantityNames.
bool NamesQuantity(int index) {
    return index >= 0 && index < g_PlotQuantityCount - 1;
}

}  // namespace

CaseView::CaseView() : secondQuantity(g_PlotQuantityCount - 1) {}

void CaseView::StoreAttributes(CaseViewAttributes& record) const {
    // Attached plot settings fill the record on their own, and the view's fields are then not
    // stored.
    if (plotSettings != nullptr) {
        plotSettings->StoreRecord(record);
        return;
    }
    record.firstQuantity = firstQuantity;
    record.secondQuantity = secondQuantity;
    record.firstQuantityMode = firstQuantityMode;
    record.secondQuantityMode = secondQuantityMode;
    record.plotMode = plotMode;
    record.viewFlag1 = viewFlag1;
    record.viewFlag2 = viewFlag2;
    record.zoom = zoom;
    record.scrollPosition = scrollPosition;
    record.channelCount = std::clamp(channelCount, 0, CaseViewAttributes::kMaxChannels);
    for (int i = 0; i < record.channelCount; ++i)
        record.channels[i] = channels[i];
    // The record keeps the view's words 1, 2, 3 first and word 0 fourth.
    record.waveformAttributes[0] = waveformWords[1];
    record.waveformAttributes[1] = waveformWords[2];
    record.waveformAttributes[2] = waveformWords[3];
    record.waveformAttributes[3] = waveformWords[0];
    for (int i = 4; i < kWaveformWords; ++i)
        record.waveformAttributes[i] = waveformWords[i];
}

void CaseView::LoadAttributes(const CaseViewAttributes& record) {
    firstQuantity = record.firstQuantity;
    secondQuantity = record.secondQuantity;
    firstQuantityMode = record.firstQuantityMode;
    secondQuantityMode = record.secondQuantityMode;
    plotMode = record.plotMode;
    viewFlag1 = record.viewFlag1;
    viewFlag2 = record.viewFlag2;
    zoom = record.zoom;
    scrollPosition = std::clamp(record.scrollPosition, 0, kScrollRange);
    // A damaged record must not make the view read past its channel table.
    channelCount = std::clamp(record.channelCount, 0, CaseViewAttributes::kMaxChannels);
    for (int i = 0; i < channelCount; ++i)
        channels[i] = record.channels[i];
    // Undoes the rotation of StoreAttributes: record entry 3 goes back to word 0. The two
    // functions must change together, or saved cases load with these four words mixed up.
    waveformWords[1] = record.waveformAttributes[0];
    waveformWords[2] = record.waveformAttributes[1];
    waveformWords[3] = record.waveformAttributes[2];
    waveformWords[0] = record.waveformAttributes[3];
    for (int i = 4; i < kWaveformWords; ++i)
        waveformWords[i] = record.waveformAttributes[i];
    // The plot settings load last, and their zoom and scroll position then replace the ones read
    // above, so that view and window agree.
    if (plotSettings != nullptr) {
        plotSettings->LoadRecord(record);
        zoom = plotSettings->dHorzZoom;
        scrollPosition = plotSettings->iScrollPos;
    }
}

std::string CaseView::TitleText(const std::string& documentTitle, bool autoReportRunning) const {
    if (autoReportRunning) {
        if (NamesQuantity(secondQuantity))
            return g_PlotQuantityNames[secondQuantity];
        if (NamesQuantity(firstQuantity))
            return g_PlotQuantityNames[firstQuantity];
        return {};
    }
    std::string title = documentTitle;
    if (NamesQuantity(firstQuantity))
        title += " - " + g_PlotQuantityNames[firstQuantity];
    if (NamesQuantity(secondQuantity))
        title += " + " + g_PlotQuantityNames[secondQuantity];
    return title;
}

CaseView::ZoomUpdate CaseView::UpdateZoom() {
    zoom = std::max(zoom, 1.0);
    ZoomUpdate update;
    update.showScrollBar = zoom > 1.0;
    // Showing or hiding the scroll bar changes the client area, so the frame must be drawn anew.
    update.redrawFrame = zoom != previousZoom && (zoom == 1.0 || previousZoom == 1.0);
    // Stored after the comparison, for the next call. Going from 1 to 2 or from 4 to 1 asks for a
    // new frame; going from 2 to 4 does not.
    previousZoom = zoom;
    erase = 1;
    return update;
}

void CaseView::Wheel(int delta, bool control) {
    const double factor = control ? 0.0001 : 0.0005;
    // A delta of 120 multiplies the zoom by 1.06, or by 1.012 with control. The clamp also catches
    // a negative factor: a delta of -2400 gives -0.2, and the zoom becomes 1.
    zoom = std::clamp(zoom * (1.0 + delta * factor), 1.0, kMaxZoom);
}

bool CaseView::BeginDrag(int x, int plotLeft, int plotRight) {
    if (zoom <= 1.0 || plotRight == plotLeft)
        return false;
    // The hidden part of the zoomed picture, width * (zoom - 1), corresponds to the whole scroll
    // range; the test above keeps this divisor from being zero. With a plot 1000 wide, zoom 2, x
    // 400 and position 100, the anchor is 200 + 100 = 300.
    m_dragAnchor =
        x * static_cast<double>(kScrollRange) / ((plotRight - plotLeft) * (zoom - 1.0)) + scrollPosition;
    return true;
}

bool CaseView::Drag(int x, int plotLeft, int plotRight) {
    if (zoom <= 1.0 || plotRight == plotLeft)
        return false;
    // With anchor 300 from that example, moving left to x 300 gives 300 - 150 = 150. Working from
    // the anchor instead of the previous move keeps rounding errors from adding up, but zoom and
    // plot width must still be those of BeginDrag.
    double position = m_dragAnchor - kScrollRange * x / ((plotRight - plotLeft) * (zoom - 1.0));
    position = std::max(position, 0.0);
    scrollPosition = std::min(static_cast<int>(position), kScrollRange);
    if (scrollPosition == lastPosition)
        return false;
    lastPosition = scrollPosition;
    return true;
}

bool CaseView::Scroll(ScrollCode code, int barPosition) {
    switch (code) {
        case ScrollCode::LineLeft:
            if (scrollPosition > 0)
                --scrollPosition;
            break;
        case ScrollCode::LineRight:
            if (scrollPosition < kScrollRange)
                ++scrollPosition;
            break;
        case ScrollCode::ThumbPosition:
        case ScrollCode::ThumbTrack:
            scrollPosition = std::clamp(barPosition, 0, kScrollRange);
            break;
        default:
            break;
    }
    // Compares with the position last reported by Drag or Scroll, not with the one at entry, so a
    // position set by LoadAttributes is reported by the next message.
    if (scrollPosition == lastPosition)
        return false;
    lastPosition = scrollPosition;
    return true;
}

CaseView::PrintLayout CaseView::PrintRectangle(int pageWidth, int pageHeight, int clientWidth,
                                               int clientHeight) {
    PrintLayout layout;
    const double W = pageWidth;
    const double H = pageHeight;
    layout.scale = W / 1024.0;
    if (pageWidth <= 0 || pageHeight <= 0) {
        layout.rect = {pageWidth, pageWidth, pageWidth, pageWidth};
        return layout;
    }
    const double r = clientHeight > 0 ? static_cast<double>(clientWidth) / clientHeight : W / H;
    // The window is proportionally wider than the page, so the width limits. For a page of 1000 x
    // 2000 and a window of 800 x 400, r is 2 against 0.5, and the rectangle spans 100 to 900
    // across and 800 to 1200 down. Dividing by r is valid here because it exceeds a positive
    // value.
    if (r > W / H) {
        layout.rect = {static_cast<int>(0.1 * W), static_cast<int>(H / 2 - 0.4 * W / r),
                       static_cast<int>(0.9 * W), static_cast<int>(H / 2 + 0.4 * W / r)};
    } else {
        layout.rect = {static_cast<int>(W / 2 - 0.4 * H * r), static_cast<int>(0.1 * H),
                       static_cast<int>(W / 2 + 0.4 * H * r), static_cast<int>(0.9 * H)};
    }
    return layout;
}

std::vector<CaseView::PrintLayout> CaseView::PagePanes(int pageWidth, int pageHeight, int paneCount) {
    std::vector<PrintLayout> panes;
    if (pageWidth <= 0 || pageHeight <= 0 || paneCount <= 0)
        return panes;
    const int margin = std::min(pageWidth, pageHeight) / 20;
    const int gap = margin / 2;
    const int top = margin;
    const int height = pageHeight - 2 * margin;
    // The gaps come out of the plots' share so that the last plot ends on the bottom margin.
    const double pitch = static_cast<double>(height + gap) / paneCount;
    // Edges are rounded from multiples of pitch, so errors do not add up and neighbouring plots
    // stay exactly gap apart. A page of 1000 x 1400 with 3 plots has margin 50, gap 25 and pitch
    // 441.67: the plots run from 50 to 467, 492 to 908 and 933 to 1350.
    for (int i = 0; i < paneCount; ++i) {
        PrintLayout pane;
        pane.scale = pageWidth / 1024.0;
        pane.rect = {margin, top + static_cast<int>(std::lround(i * pitch)), pageWidth - margin,
                     top + static_cast<int>(std::lround((i + 1) * pitch)) - gap};
        panes.push_back(pane);
    }
    return panes;
}

const char* CaseView::EmptyPlotNote(bool storedRecords) {
    return storedRecords ? "Play the case back to see its results" : "Measure the case to see its results";
}

const char* CaseView::NothingToPrintNote(bool storedRecords) {
    return storedRecords
               ? "Nothing was printed: the case has no results until it is played back. "
                 "Play the case back, then print it."
               : "Nothing was printed: the case has no results yet. Measure the case, then print it.";
}

void CaseView::Draw(platform::Dc& dc, const IntRect& rect, const std::string& title,
                    const std::string& function, bool lightBackground, const std::string& note) const {
    const platform::Color background = lightBackground ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    const platform::Color ink = lightBackground ? Rgb(0, 0, 96) : Rgb(255, 255, 160);
    const platform::Color grid = lightBackground ? Rgb(225, 225, 225) : Rgb(48, 48, 48);
    dc.FillRect(rect, background);
    const int width = rect.Width();
    const int height = rect.Height();
    // Leaves before anything is selected into dc, so nothing needs restoring.
    if (width <= 0 || height <= 0)
        return;

    // A light grid over the plot area, so that the empty plot reads as a plot.
    const IntRect plot = {rect.left + width / 10, rect.top + height / 4, rect.right - width / 20,
                          rect.bottom - height / 10};
    const platform::Pen old = dc.SelectPen({platform::PenStyle::Solid, 0, grid});
    for (int i = 0; i <= 10; ++i) {
        const int x = plot.left + (plot.Width() * i) / 10;
        dc.MoveTo(x, plot.top);
        dc.LineTo(x, plot.bottom);
    }
    for (int i = 0; i <= 5; ++i) {
        const int y = plot.top + (plot.Height() * i) / 5;
        dc.MoveTo(plot.left, y);
        dc.LineTo(plot.right, y);
    }
    dc.SelectPen({platform::PenStyle::Solid, 0, ink});
    // With a null brush the rectangle draws its outline alone and leaves the grid inside visible.
    const platform::Brush oldBrush = dc.SelectBrush({platform::BrushStyle::Null});
    dc.Rectangle(plot);

    const int titleHeight = std::clamp(height / 14, 10, 48);
    platform::Font font;
    font.face = "Liberation Sans";
    font.height = -titleHeight;
    font.weight = 700;
    const platform::Font oldFont = dc.SelectFont(font);
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(ink);
    dc.SetTextAlign(platform::TextAlign::kCenter | platform::TextAlign::kTop);
    dc.TextOut(rect.left + width / 2, rect.top + height / 20, title);
    font.height = -std::max(8, titleHeight * 2 / 3);
    font.weight = 400;
    dc.SelectFont(font);
    dc.TextOut(rect.left + width / 2, rect.top + height / 20 + titleHeight * 3 / 2, function);
    if (!note.empty()) {
        // Centred in the plot area: readable in a short tiled pane too.
        font.height = -std::max(12, titleHeight);
        dc.SelectFont(font);
        // font.height is negative, so adding it puts the top of the text half its height above the
        // middle: in a plot 300 high, a font of -40 starts 130 below the top.
        dc.TextOut(plot.left + plot.Width() / 2, plot.top + (plot.Height() + font.height) / 2, note);
    }
    dc.SetTextAlign(platform::TextAlign::kLeft | platform::TextAlign::kTop);
    dc.SelectFont(oldFont);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(old);
}
