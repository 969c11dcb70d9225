#pragma once

#include <functional>

#include <QMdiSubWindow>

class KYRDoc;

/// The window of one view of a document inside the main frame.
class CChildFrame final : public QMdiSubWindow {
    Q_OBJECT
public:
    /// `resource` is the document template of the view: 529 case view, 517 editor, 520 3-D view.
    CChildFrame(KYRDoc& document, int resource, QWidget* view);

    KYRDoc& Document() const { return m_document; }
    int Resource() const { return m_resource; }
    /// The window title: the title text of its view (the document's title for a view without one),
    /// with the window's number when the document has several windows.
    void OnUpdateFrameTitle();
    /// Numbers the window among its document's windows (0: the document's only one) and titles it.
    void SetWindowNumber(int number);
    /// Closes the window without asking the document (the document is closing).
    void CloseQuietly();

    /// Asked when the user closes the document's last window: true lets it close.
    std::function<bool(CChildFrame&)> onCloseRequest;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    KYRDoc& m_document;
    int m_resource;
    bool m_quiet = false;
};
