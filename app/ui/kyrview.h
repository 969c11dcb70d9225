#pragma once

#include <QWidget>

#include "app/caseview.h"
#include "app/ui/commandtarget.h"

class KYRDoc;
class QScrollBar;

namespace platform {
struct Image;
}

/// The case view: one plot of a study case in a child window, with a horizontal zoom (mouse wheel,
/// right-button drag, scroll bar), copies to the clipboard as a vector picture and a bitmap, and
/// printing. Until the result plots land it shows the case's title and function.
class KYRView final : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    KYRView(KYRDoc& document, QWidget* parent = nullptr);

    KYRDoc& Document() const { return m_document; }
    CaseView& State() { return m_state; }
    const CaseView& State() const { return m_state; }

    /// The title of the view's window: the document's title and the plotted quantities.
    QString GetTitleText() const;
    /// The document's message: code 5 repaints at once; other codes are ignored.
    void OnDocumentMessage(int code, int value);
    /// Repaints now and shows or hides the scroll bar after a zoom change.
    void UpdateZoom();
    /// The plot on the clipboard: an SVG picture of 2048 x 1024 and a bitmap of the window's size.
    void CopyToClipboard();
    /// Draws the view's picture into a rectangle of any drawing context.
    void DrawPicture(platform::Dc& dc, const platform::IntRect& rect) const;
    /// The picture as a bitmap of the given size.
    platform::Image RenderImage(int width, int height) const;

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// The drawing area: the widget less the scroll bar when it shows.
    QRect PlotArea() const;
    void Print(bool preview);

    KYRDoc& m_document;
    CaseView m_state;
    QScrollBar* m_scrollBar;
    bool m_rightDrag = false;
};
