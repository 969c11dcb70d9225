#include "app/ui/cchildframe.h"

#include <QCloseEvent>

#include "app/kyrdoc.h"
#include "app/ui/kyrview.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "platform/impl/frametitle.h"
#include "platform/impl/qttext.h"
#include "view3d/m139oglview.h"
#include "view3d/ui/view3dwidget.h"

CChildFrame::CChildFrame(KYRDoc& document, int resource, QWidget* view)
    : m_document(document), m_resource(resource) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
    OnUpdateFrameTitle();
}

void CChildFrame::OnUpdateFrameTitle() {
    QString title;
    if (auto* view = qobject_cast<KYRView*>(widget()))
        title = view->GetTitleText();
    else if (auto* editor = qobject_cast<EditorViewWidget*>(widget()))
        title = platform::ToQString(editor->View().BuildFrameTitle());
    else if (auto* rendered = qobject_cast<View3dWidget*>(widget()))
        title = platform::ToQString(rendered->View().GetTitleText());
    else
        title = platform::ToQString(m_document.GetTitle());
    setWindowTitle(platform::NumberedFrameTitle(*this, title));
}

void CChildFrame::SetWindowNumber(int number) {
    if (property(platform::kDocumentWindowNumber).toInt() == number)
        return;
    setProperty(platform::kDocumentWindowNumber, number);
    OnUpdateFrameTitle();
}

void CChildFrame::CloseQuietly() {
    m_quiet = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!m_quiet && onCloseRequest && !onCloseRequest(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
