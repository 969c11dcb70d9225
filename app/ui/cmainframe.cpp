#include "app/cmainframe.h"

#include <QMdiArea>
#include <QStatusBar>

#include "app/winkyrapp.h"
#include "platform/impl/statussink.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this)) {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setCentralWidget(m_mdiArea);
    statusBar()->showMessage(tr("Ready"));
}

void CMainFrame::ConnectStatus(platform::StatusSink& sink) {
    // Both targets show in the status bar until the frame has its dialog bar with the "Status" field.
    connect(&sink, &platform::StatusSink::StatusChanged, this,
            [this](platform::StatusTarget, const QString& text) { statusBar()->showMessage(text); });
}
