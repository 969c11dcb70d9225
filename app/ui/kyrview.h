#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/caseview.h"
#include "app/ui/commandtarget.h"
#include "instrument/calibration/caseplot.h"
#include "instrument/calibration/displaytarget.h"
#include "platform/impl/pointerwidget.h"

class CScope;
class KYRDoc;
class QScrollBar;

namespace platform {
struct Image;
}

/// The case view: one plot of a study case in a child window, with a horizontal zoom (mouse wheel,
/// right-button drag, scroll bar), copies to the clipboard as a vector picture and a bitmap, and
/// printing. It draws the case's result plot: the settings choose the quantities and channels, the
/// plot object draws them on the screen, a printed page or a picture.
class KYRView final : public platform::PointerWidget<QWidget>, public CommandTarget, public DisplayTarget {
    Q_OBJECT
public:
    KYRView(KYRDoc& document, QWidget* parent = nullptr);
    ~KYRView() override;

    KYRDoc& Document() const { return m_document; }
    CaseView& State() { return m_state; }
    const CaseView& State() const { return m_state; }

    /// The title of the view's window: the document's title and the plotted quantities.
    QString GetTitleText() const;
    /// The document's message: code 5 repaints at once; other codes are ignored.
    void OnDocumentMessage(int code, int value);
    /// Takes the zoom and scroll position of the plot settings, repaints now and shows or hides the
    /// scroll bar.
    void UpdateZoom() override;
    /// The plot on the clipboard: an SVG picture of 2048 x 1024 and a bitmap of the window's size.
    void CopyToClipboard();
    /// Draws the view's plot into a rectangle of any drawing context at `scale`; print mode for
    /// printer pages and pictures. `workerPaint` only for the paint a measurement worker asked for.
    void DrawPicture(platform::Dc& dc, const platform::IntRect& rect, double scale, bool printMode,
                     bool workerPaint = false);
    /// Whether the case holds samples to plot: an opened case holds none until it is played back.
    bool HasResults() const;
    /// Draws the printed page of the case: the plots of all its open views, one under another in
    /// the order the window shows them, filling the page.
    void DrawPage(platform::Dc& dc);
    /// Prints the case's page to a PDF file without asking, in the application's page set-up.
    /// False when nothing was written; the user is told why.
    bool PrintToPdf(const std::string& path);
    /// The plot as a bitmap of the given size, as the screen shows it.
    platform::Image RenderImage(int width, int height);

    // The display selector's view of the case view.
    CasePlotSettings& PlotSettings() override { return m_plot; }
    const KyrDaq* Acquisition() const override;
    int CaseUnitModel() const override;
    void SetScopeMode(int mode) override;
    void MarkModified() override;
    void RefreshFrameTitle() override;
    const CScope& Scope() const { return *m_scope; }
    /// Where the cross-hair of a left-button press shows; none while no button is held or the
    /// cursor lies outside the plot area.
    std::optional<QPoint> CrossHair() const { return m_crossHair; }

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    /// Left button: the cross-hair and the cursor read-out while held; double click: the display
    /// selector; right-button drag and wheel: the horizontal zoom.
    void OnPointer(const platform::PointerInput& input) override;

private:
    /// The drawing area: the widget less the scroll bar when it shows.
    QRect PlotArea() const;
    void Print(bool preview);
    /// The document's open case views, this one included, top to bottom then left to right.
    std::vector<KYRView*> CasePanes();
    /// Whether the case's records are stored, so that a playback gives it results.
    bool HasStoredRecords() const;
    /// The zoom or scroll position changed in the view's own state: the plot settings follow.
    void PlotFollowsState();
    void ToggleSelector();
    /// The cursor read-out of a point into the "Coordinates" field, the cross-hair moved there.
    void TrackCursor(QPoint point);

    KYRDoc& m_document;
    CaseView m_state;
    CasePlotSettings m_plot = CasePlotSettings::Initial();
    std::unique_ptr<CScope> m_scope;
    bool m_workerPaint = false;
    QScrollBar* m_scrollBar;
    bool m_rightDrag = false;
    std::optional<QPoint> m_crossHair;
};
