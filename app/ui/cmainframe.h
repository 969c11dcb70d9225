#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPoint>

#include "app/commandtables.h"
#include "app/frameindicators.h"
#include "app/ui/commandtarget.h"

class CBackgr;
class DialogBar;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace platform {
class StatusSink;
}

/// The program's main window: the menus, the two toolbars and the dialog bar over the case
/// windows, and the status bar. A 250 ms timer shows the status-bar text queued by workers and
/// the picture of the link state. Commands go to the targets the application names (the active
/// view, its document, this frame, the application), the first that knows them.
class CMainFrame final : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 250;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// Shows the status texts and indicators that the user-interaction service sends to `sink`.
    void ConnectStatus(platform::StatusSink& sink);

    QMdiArea* MdiArea() const;
    DialogBar* Bar() const { return m_dialogBar; }
    QToolBar* MainToolBar() const { return m_toolBar; }
    QToolBar* SecondToolBar() const { return m_secondToolBar; }
    QToolBar* PlotToolBar() const { return m_plotToolBar; }
    /// The action of a command (the same in menus and toolbars), or nullptr.
    QAction* Action(int id) const;

    /// The command targets in routing order, asked afresh for every command.
    void SetCommandTargets(std::function<std::vector<CommandTarget*>()> targets) {
        m_targets = std::move(targets);
    }
    /// Asked before the window closes: false keeps it open.
    void SetCloseCheck(std::function<bool()> check) { m_closeCheck = std::move(check); }
    /// Called with each path of files dropped on the window.
    void SetDropHandler(std::function<void(const std::string&)> handler) { m_onDrop = std::move(handler); }

    /// Loads a toolbar resource into the first toolbar; nothing when it is loaded already.
    void SetMainToolbar(int resource);
    /// Loads a resource into the second toolbar; 0 empties it (its column stays, so that the work
    /// area keeps its place).
    void SetSecondToolbar(int resource);
    /// Loads a resource into the plot toolbar, a row of its own under the dialog bar; 0 empties it
    /// (its row stays).
    void SetPlotToolbar(int resource);
    int MainToolbarResource() const { return m_mainToolbar; }
    int SecondToolbarResource() const { return m_secondToolbarResource; }
    int PlotToolbarResource() const { return m_plotToolbarResource; }
    /// Shows menu 522 (no case) or 529 (a case view).
    void SetMenu(int resource);
    int MenuResource() const { return m_menu; }
    /// The recent files shown in the File menus, most recent first.
    void SetRecentFiles(const std::vector<std::string>& files);
    const std::vector<std::string>& RecentFiles() const { return m_recentFiles; }

    // Dialog bar fields.
    void SetStatusText(const QString& text);
    void SetCoordinatesText(const QString& text);
    void SetProbeStatusText(const QString& text);
    /// The text of status-bar pane 1 (the connection line).
    QString StatusPaneText() const;

    /// One tick of the timer: the queued status-bar text and the link picture.
    void OnTimer();
    /// Enables, disables and checks every action as the targets answer.
    void UpdateCommandStates();
    /// Runs a command through the targets; false when none handles it.
    bool RouteCommand(int id);
    /// A pop-up menu of the entries at a point of the screen, each entry enabled and checked as
    /// its command is; the chosen one is routed as a menu command. Returns when it closes.
    void PopupMenu(const std::vector<MenuItem>& items, QPoint globalPosition);

    // The frame's own commands: toolbar and status bar switches, help, window arrangement.
    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

    /// Opens the recent file of the entry (0 = most recent); set by the application.
    std::function<void(const std::string&)> onOpenRecent;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* MakeAction(int id);
    /// A menu entry of the command (a separator for id 0), routed when chosen.
    QAction* AddMenuEntry(QMenu& menu, const MenuItem& item);
    /// The command targets as the application names them now.
    std::vector<CommandTarget*> Targets() const;
    /// How the first target that knows the command shows it; disabled when none does.
    static CommandState StateOf(const std::vector<CommandTarget*>& targets, int id);
    static void ApplyCommandState(QAction& action, const CommandState& state);
    /// Puts the action into its command's radio group among the action groups of `owner` (a menu
    /// or the frame), made when it is new.
    static void JoinRadioGroup(QAction* action, int id, QObject& owner);
    void FillToolbar(QToolBar* bar, int resource);
    /// Fills `bar` with toolbar `resource` unless it shows it already (`shown`, set to it).
    void ChangeToolbar(QToolBar* bar, int& shown, int resource);
    /// Both toolbars one button column wide, the widest column either has shown.
    void KeepToolbarColumns();
    void RebuildMenus();
    void ApplyIndicator(int indicator, int state);
    void ShowStatusField(int target, const QString& text);
    /// Tiles the windows that are not minimised in a grid over the area, in creation order: rows
    /// first for Tile (as wide as they are high on the screen), columns first for the side-by-side
    /// tiling.
    void TileWindows(bool rowsFirst);
    /// The Window menu's entries of the open windows, numbered in creation order, the active one
    /// checked; choosing one brings that window to the front.
    void ListWindows(QMenu& menu);

    CBackgr* m_mdiArea;
    DialogBar* m_dialogBar;
    QToolBar* m_toolBar;
    QToolBar* m_secondToolBar;
    QToolBar* m_plotToolBar;
    QToolBar* m_dialogBarHost;
    QLabel* m_pane0;
    QLabel* m_pane1;
    QTimer* m_timer;
    std::map<int, QAction*> m_actions;
    std::vector<QAction*> m_recentActions;
    std::vector<std::string> m_recentFiles;
    int m_mainToolbar = 0;
    int m_secondToolbarResource = 0;
    int m_toolbarColumnWidth = 0;
    int m_plotToolbarResource = 0;
    int m_menu = 0;
    FrameIndicators m_indicators;
    std::function<std::vector<CommandTarget*>()> m_targets;
    std::function<bool()> m_closeCheck;
    std::function<void(const std::string&)> m_onDrop;
};

/// The main frame while it exists; the status functions write through it.
extern CMainFrame* g_MainFrame;
