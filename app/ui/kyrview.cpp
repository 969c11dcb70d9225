/*
 * Shows a case's measured curves in a scrollable, zoomable pane and sends the same picture to the
 * clipboard, the printer and PDF. Zoom and scroll position live twice, in m_state and in m_plot:
 * PlotFollowsState copies the first to the second, and UpdateZoom reads them back, clamps them and
 * repaints. Screen, image and page drawing all go through DrawPicture, which sets up the one
 * CScope of the view, so each drawing leaves its rectangle and mode behind for the next. Pointer,
 * scroll bar and command handlers change the state first and then ask for a repaint.
 */
#include "app/ui/kyrview.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include "analysis/kyranal.h"
#include "app/autoreportflags.h"
#include "app/commandids.h"
#include "app/kyrdoc.h"
#include "app/pagesetup.h"
#include "app/ui/cchildframe.h"
#include "app/ui/ckyrapp.h"
#include "common/appdefaults.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "instrument/calibration/cscope.h"
#include "instrument/calibration/ui/displayselector.h"
#include "instrument/kyrdaq.h"
#include "platform/api/clipboard.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"
#include "platform/impl/qtdc.h"
#include "platform/impl/qtpictures.h"
#include "platform/impl/qttext.h"

namespace {

std::string FunctionName() {
    // A function outside the table gives an empty name instead of an index past its end.
    return iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? g_FunctionNames[iKyrFunction]
                                                               : std::string();
}

/// The analysis' transfer functions on its frequency grid: the lead coupling (remote induction) and
/// the model of each voltage probe.
AnalysisTransferCurves AnalysisCurves(const KyrAnal& analysis) {
    AnalysisTransferCurves curves;
    curves.step = analysis.dFreqStep;
    curves.count = analysis.nFreqSamples;
    for (std::size_t probe = 0; probe < KyrAnal::kProbes; ++probe) {
        const auto& remInd = analysis.pLeadCouplingZ[probe];
        const auto& model = analysis.pProbeModelZ[probe];
        // The count shrinks to the shortest array met so far: 500 samples with arrays of 512 and
        // 400 become 400, and a negative count becomes 0.
        curves.count = std::clamp(curves.count, 0, static_cast<int>(std::min(remInd.size(), model.size())));
        curves.remInd[probe] = remInd;
        curves.model[probe] = model;
    }
    // The trimming needs its own loop because the final count is known only after the last probe
    // has been looked at.
    for (std::size_t probe = 0; probe < KyrAnal::kProbes; ++probe) {
        curves.remInd[probe] = curves.remInd[probe].first(static_cast<std::size_t>(curves.count));
        curves.model[probe] = curves.model[probe].first(static_cast<std::size_t>(curves.count));
    }
    return curves;
}

/// Every open case view of every document, in document order.
std::vector<DisplayTarget*> OpenCaseViews() {
    std::vector<DisplayTarget*> views;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        for (KYRView* view : widget->findChildren<KYRView*>())
            views.push_back(view);
    }
    return views;
}

}  // namespace

KYRView::KYRView(KYRDoc& document, QWidget* parent)
    : PointerWidget(parent), m_document(document), m_scope(std::make_unique<CScope>()) {
    // m_state reads the plot settings through this pointer, so both see one set of values.
    m_state.plotSettings = &m_plot;
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 120);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setRange(0, CaseView::kScrollRange);
    m_scrollBar->hide();
    // actionTriggered arrives before the bar takes its new value, so sliderPosition() is still a
    // proposal that m_state can change or refuse.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        using Code = CaseView::ScrollCode;
        Code code = Code::Other;
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                code = Code::LineLeft;
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                code = Code::LineRight;
                break;
            case QAbstractSlider::SliderMove:
                code = Code::ThumbTrack;
                break;
            default:
                break;  // a page step changes nothing
        }
        const bool changed = m_state.Scroll(code, m_scrollBar->sliderPosition());
        // Qt adopts the slider position as the value once this handler returns, so writing the
        // accepted position here decides where the thumb ends up.
        m_scrollBar->setSliderPosition(m_state.scrollPosition);
        if (changed) {
            // This must come before UpdateZoom, which starts by loading m_state from m_plot and
            // would otherwise undo the scroll.
            PlotFollowsState();
            UpdateZoom();
        }
    });
}

KYRView::~KYRView() {
    // Detaching resets every view's highlight: this one, half destroyed, must not repaint.
    m_scope->iLabelHighlight = 0;
    // The selector is released only when it is attached to this view; one that serves another pane
    // stays there.
    if (g_DisplaySelector != nullptr && g_DisplaySelector->View() == this)
        g_DisplaySelector->DetachView();
}

QString KYRView::GetTitleText() const {
    return platform::ToQString(m_state.TitleText(m_document.GetTitle(), AutoReportRunning()));
}

void KYRView::OnDocumentMessage(int code, int /*value*/) {
    if (code != kDocRedrawViews)
        return;
    // The measurement worker waits for this paint, so its arrays may be read meanwhile.
    m_workerPaint = true;
    // repaint() paints before it returns, so the flag covers this paint alone. A queued update()
    // would run after the flag is cleared and after the waiting worker has gone on.
    repaint();
    m_workerPaint = false;
}

void KYRView::PlotFollowsState() {
    m_plot.dHorzZoom = m_state.zoom;
    m_plot.iScrollPos = m_state.scrollPosition;
}

// Brings zoom, scroll position, scroll bar and picture into line. The values in m_plot win, so a
// caller that changed m_state has to call PlotFollowsState first or its change is lost.
void KYRView::UpdateZoom() {
    m_state.zoom = m_plot.dHorzZoom;
    m_state.scrollPosition = m_plot.iScrollPos;
    const CaseView::ZoomUpdate update = m_state.UpdateZoom();
    // Clamped: the settings keep the zoom the view shows.
    PlotFollowsState();
    if (update.redrawFrame)
        m_state.erase = 1;
    m_scrollBar->setVisible(update.showScrollBar);
    // setValue() does not emit actionTriggered, so this does not re-enter the scroll handler.
    m_scrollBar->setValue(m_state.scrollPosition);
    if (update.redrawFrame)
        m_scrollBar->setGeometry(0, height() - m_scrollBar->sizeHint().height(), width(),
                                 m_scrollBar->sizeHint().height());
    repaint();
}

// The scroll bar lies over the bottom of the widget, so its height comes off while it is shown:
// with a height of 400 and a bar of 16, the bottom row moves from 399 to 383.
QRect KYRView::PlotArea() const {
    QRect area = rect();
    if (m_scrollBar->isVisible())
        area.setBottom(area.bottom() - m_scrollBar->height());
    return area;
}

// Draws the plot into any device. printMode selects the page and vector form, and scale sizes it
// for the target. Without results it draws only the empty plot with its note and returns before
// the scope is touched.
void KYRView::DrawPicture(platform::Dc& dc, const platform::IntRect& rect, double scale, bool printMode,
                          bool workerPaint) {
    // May be null here; HasResults below rules that out before the pointer is dereferenced.
    const KyrDaq* daq = m_document.pKyrDaq;
    // An opened case holds no samples until it is played back: say so rather than draw empty axes.
    if (!HasResults()) {
        m_state.Draw(dc, rect, m_document.GetTitle(), FunctionName(), g_LightScopeBackground != 0,
                     CaseView::EmptyPlotNote(HasStoredRecords()));
        return;
    }
    CScope& scope = *m_scope;
    // Compared before the next lines overwrite the scope's fields, since afterwards no difference
    // would be left to see.
    const bool rectangleChanged =
        scope.rcOuter != rect || scope.dScale != scale || scope.iPrintMode != printMode;
    scope.rcOuter = rect;
    scope.dScale = scale;
    scope.iPrintMode = printMode ? 1 : 0;
    scope.dVertZoom = m_plot.dVertZoom;
    // Stays as constructed when the case has no analysis.
    AnalysisTransferCurves analysisCurves;
    if (m_document.pKyrAnal != nullptr)
        analysisCurves = AnalysisCurves(*m_document.pKyrAnal);
    CasePlot(m_plot, *daq, scope, &analysisCurves)
        .PrepareScopeCurves(GetTitleText().toStdString(), workerPaint);
    // Pages and pictures always get their frame; the screen only when it must be drawn anew.
    if (printMode || rectangleChanged || m_state.erase != 0)
        scope.DrawFrame(dc);
    // The order sets what lies on top: curves over the frame, and the legend over the curves.
    scope.DrawCurves(dc);
    scope.DrawLegend(dc);
    // After a page or picture the screen's frame must be drawn again.
    m_state.erase = printMode ? 1 : 0;
}

// Paints the screen form of the plot at scale 1 on a white image of the given size.
platform::Image KYRView::RenderImage(int width, int height) {
    return platform::PaintImage(width, height, platform::Rgb(255, 255, 255), [&](platform::Dc& dc) {
        DrawPicture(dc, {0, 0, width, height}, 1.0, false);
    });
}

void KYRView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::QtDc dc(painter);
    const QRect area = PlotArea();
    // Qt does not keep the last paint's pixels, so every screen paint draws the whole frame.
    m_state.erase = 1;
    // The drawing rectangle reaches one pixel past the client area, as the plot expects.
    DrawPicture(dc, {area.left(), area.top(), area.right() + 1, area.bottom() + 1}, 1.0, false,
                m_workerPaint);
    // The fresh picture has no cross-hair: draw it anew over the plot.
    m_scope->ptCrossHair = {-1, -1};
    // TrackCursor only records the point; the cross-hair itself is drawn here, on top of the
    // finished plot.
    if (m_crossHair)
        m_scope->DrawCrossHair(dc, platform::IntPoint{m_crossHair->x(), m_crossHair->y()});
}

void KYRView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int bar = m_scrollBar->sizeHint().height();
    // Placed even while hidden, so that the bar is already in position when UpdateZoom shows it.
    m_scrollBar->setGeometry(0, height() - bar, width(), bar);
    m_state.erase = 1;
}

// The pane that gains focus becomes the one the function field and an open display selector refer
// to. A negative function leaves the field's text alone.
void KYRView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (iKyrFunction >= 0)
        SetFunctionText(FunctionName());
    if (g_DisplaySelector != nullptr)
        g_DisplaySelector->SetView(this);
}

void KYRView::ToggleSelector() {
    ToggleDisplaySelector(OpenCaseViews, window());
    // The toggle may just have closed the selector, so the pointer is tested again before this
    // view is attached.
    if (g_DisplaySelector != nullptr)
        g_DisplaySelector->SetView(this);
}

const KyrDaq* KYRView::Acquisition() const {
    return m_document.pKyrDaq;
}

int KYRView::CaseUnitModel() const {
    return iCaseKyrUnitID;
}

// Sets the label highlight and repaints through UpdateZoom. The early return matters to the
// destructor, which zeroes the highlight so that a reset to 0 during detaching ends here without a
// repaint.
void KYRView::SetScopeMode(int mode) {
    if (m_scope->iLabelHighlight == mode)
        return;
    m_scope->iLabelHighlight = mode;
    UpdateZoom();
}

void KYRView::MarkModified() {
    m_document.SetModifiedFlag(true);
}

void KYRView::RefreshFrameTitle() {
    // Climbs to the nearest enclosing CChildFrame; a view without one leaves the loop with nothing
    // done.
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(widget)) {
            frame->OnUpdateFrameTitle();
            return;
        }
    }
}

// Left drag reads values off the curves, right drag scrolls the plot, the wheel goes to the zoom
// state, and a left double click toggles the selector.
void KYRView::OnPointer(const platform::PointerInput& input) {
    const QPoint point = input.position.toPoint();
    const bool left = input.button == Qt::LeftButton;
    const bool right = input.button == Qt::RightButton;
    const QRect area = PlotArea();
    switch (input.action) {
        case platform::PointerAction::Press:
            if (left) {
                // Qt keeps the mouse with the widget while the button is held.
                setCursor(Qt::CrossCursor);
                // Repaints at once, so the scope is prepared for the current zoom before
                // TrackCursor asks it for values.
                UpdateZoom();
                TrackCursor(point);
            } else if (right) {
                // BeginDrag can decline, and then the moves that follow are ignored and the cursor
                // keeps its shape.
                m_rightDrag = m_state.BeginDrag(point.x(), area.left(), area.right());
                if (m_rightDrag)
                    setCursor(Qt::ClosedHandCursor);
            }
            break;
        case platform::PointerAction::Move:
            // A move takes the held button from input.keys, not from left or right. With both
            // buttons down the read-out wins over the scrolling.
            if (input.keys & platform::MouseKeys::kLeftButton) {
                TrackCursor(point);
            } else if (m_rightDrag && m_state.Drag(point.x(), area.left(), area.right())) {
                PlotFollowsState();
                UpdateZoom();
                m_scrollBar->setValue(m_state.scrollPosition);
            }
            break;
        case platform::PointerAction::Release:
            if (left) {
                // Ends the read-out: point and coordinates text are cleared together, and the
                // queued paint removes the lines.
                m_crossHair.reset();
                SetCoordinatesText("");
                unsetCursor();
                update();
            }
            if (right) {
                m_rightDrag = false;
                unsetCursor();
            }
            break;
        case platform::PointerAction::DoubleClick:
            if (left) {
                ToggleSelector();
                update();
            }
            break;
        case platform::PointerAction::Wheel:
            // Qt counts 120 per notch, as the wheel units of the zoom factor do.
            m_state.Wheel(input.wheelDelta, (input.keys & platform::MouseKeys::kControl) != 0);
            // As with scrolling, the new state has to reach m_plot before UpdateZoom reads it
            // back.
            PlotFollowsState();
            UpdateZoom();
            break;
    }
}

// Shows the values under the pointer and remembers the point for paintEvent. An empty read-out
// clears the coordinates field and removes the cross-hair too.
void KYRView::TrackCursor(QPoint point) {
    const std::string text = m_scope->CursorReadOut({point.x(), point.y()});
    SetCoordinatesText(text);
    m_crossHair = text.empty() ? std::nullopt : std::optional<QPoint>(point);
    update();
}

void KYRView::CopyToClipboard() {
    const int width = CaseView::kCopyWidth;
    const int height = CaseView::kCopyHeight;
    // The vector picture comes first for a reason: drawn in print mode, it leaves m_state.erase at
    // 1, which makes the image below get its frame. An image of the screen's own size would not
    // differ in rectangle and could miss it.
    const std::string svg = platform::PaintSvg(width, height, [&](platform::Dc& dc) {
        DrawPicture(dc, {0, 0, width, height}, CaseView::kCopyScale, true);
    });
    const QRect area = PlotArea();
    const platform::Image image = RenderImage(area.width(), area.height());
    platform::Clipboard& clipboard = platform::GetClipboard();
    clipboard.SetVectorPicture(svg);
    clipboard.SetImage(image);
    // Both drawings went through the view's own scope, so the screen is painted again with its own
    // rectangle and mode.
    update();
}

bool KYRView::HasResults() const {
    const KyrDaq* daq = m_document.pKyrDaq;
    // A case counts as having results once its acquisition holds a positive nspchn; a missing
    // acquisition counts as none.
    return daq != nullptr && daq->nspchn > 0;
}

bool KYRView::HasStoredRecords() const {
    const KyrDaq* daq = m_document.pKyrDaq;
    // With an error code, exists() answers false for a path it cannot examine instead of throwing.
    std::error_code error;
    return daq != nullptr && !daq->sFileAQ.empty() && std::filesystem::exists(daq->sFileAQ, error);
}

// Collects the views of this document in reading order, for printing them on one page.
std::vector<KYRView*> KYRView::CasePanes() {
    std::vector<KYRView*> panes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        for (KYRView* view : widget->findChildren<KYRView*>())
            if (&view->m_document == &m_document)
                panes.push_back(view);
    }
    // findChildren does not return the widget it is called on, so a view that is itself a
    // top-level window is added here. The list is therefore never empty.
    if (std::find(panes.begin(), panes.end(), this) == panes.end())
        panes.push_back(this);
    // Sorts by screen position, top to bottom and then left to right: panes at (400, 0), (0, 300)
    // and (0, 0) come out as (0, 0), (400, 0), (0, 300). Global coordinates are needed because the
    // panes can have different parents.
    std::stable_sort(panes.begin(), panes.end(), [](const KYRView* a, const KYRView* b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0));
        const QPoint pb = b->mapToGlobal(QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return panes;
}

// Puts the document's panes on one page, each drawn by its own view with its own zoom and
// selection.
void KYRView::DrawPage(platform::Dc& dc) {
    const platform::DeviceCaps caps = dc.GetDeviceCaps();
    const std::vector<KYRView*> panes = CasePanes();
    const std::vector<CaseView::PrintLayout> layouts =
        CaseView::PagePanes(caps.horzRes, caps.vertRes, static_cast<int>(panes.size()));
    // The loop counts layouts but also indexes panes, so PagePanes must not return more layouts
    // than the number of panes it was given.
    for (std::size_t i = 0; i < layouts.size(); ++i)
        panes[i]->DrawPicture(dc, layouts[i].rect, layouts[i].scale, true);
}

// Returns false without calling the printing service when there is nothing to print, after telling
// the user why; otherwise the result is the service's own.
bool KYRView::PrintToPdf(const std::string& path) {
    if (!HasResults()) {
        KyrMessageBox(CaseView::NothingToPrintNote(HasStoredRecords()));
        return false;
    }
    return platform::GetPrinting().PrintToPdf(path, m_document.GetTitle(), AppPageSetup(),
                                              [this](platform::Dc& dc, int) {
                                                  DrawPage(dc);
                                                  return false;  // one page
                                              });
}

void KYRView::Print(bool preview) {
    // A case without results would print an empty frame, or nothing at all.
    if (!HasResults()) {
        KyrMessageBox(CaseView::NothingToPrintNote(HasStoredRecords()));
        return;
    }
    // Preview and printing share this painter, so both show the same page.
    const auto painter = [this](platform::Dc& dc, int) {
        DrawPage(dc);
        return false;  // one page
    };
    const std::string job = m_document.GetTitle();
    platform::Printing& printing = platform::GetPrinting();
    if (preview)
        printing.Preview(job, AppPageSetup(), painter);
    else
        printing.Print(job, AppPageSetup(), painter);
}

std::optional<CommandState> KYRView::QueryCommand(int id) {
    switch (id) {
        case cmd::kCopy:
        case cmd::kDisplaySelection:
        case cmd::kChangeBackgroundColor:
        case cmd::kPrint:
        case cmd::kPrintDirect:
        case cmd::kPrintPreview:
            // These commands are enabled even for a case without results; Print then explains what
            // is missing instead of leaving a greyed entry.
            return CommandState{};
        default:
            return std::nullopt;
    }
}

void KYRView::RunCommand(int id) {
    switch (id) {
        case cmd::kCopy:
            CopyToClipboard();
            break;
        case cmd::kDisplaySelection:
            ToggleSelector();
            update();
            break;
        case cmd::kChangeBackgroundColor:
            // The flag is global, not part of the view. The broadcast comes back through
            // OnDocumentMessage, which repaints immediately.
            g_LightScopeBackground = g_LightScopeBackground == 0 ? 1 : 0;
            m_document.BroadcastToViews(nullptr, kDocRedrawViews, 0);
            break;
        case cmd::kPrint:
        case cmd::kPrintDirect:
            Print(false);
            break;
        case cmd::kPrintPreview:
            Print(true);
            break;
        default:
            break;
    }
}
