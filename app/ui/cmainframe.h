#pragma once

#include <QMainWindow>

class QMdiArea;

namespace platform {
class StatusSink;
}

/// The program's main window: the multi-document area for the case windows, under the program's
/// title, with a status bar.
class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    /// Shows the status texts that the user-interaction service sends to `sink`.
    void ConnectStatus(platform::StatusSink& sink);

    QMdiArea* MdiArea() const { return m_mdiArea; }

private:
    QMdiArea* m_mdiArea;
};
