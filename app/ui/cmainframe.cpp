/*
 * Builds the main window and keeps its menus, toolbars and status fields in step with the
 * program's state. Menu commands, accelerators and dialog-bar buttons end in RouteCommand, which
 * runs the command on the first target that knows it; UpdateCommandStates asks the same targets
 * what to enable and check. Toolbars share one action per command id, kept in m_actions, while
 * menu entries have actions of their own. Status texts and lamps arrive through ConnectStatus,
 * queued text and the link picture through the timer. The constructor must create the bars before
 * filling them, because a fill refreshes column widths and command states of the whole frame.
 */
#include "app/ui/cmainframe.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

#include "app/appstartup.h"
#include "app/commandids.h"
#include "app/commandtables.h"
#include "app/manualindex.h"
#include "app/toolbarids.h"
#include "app/ui/bitmaps.h"
#include "app/ui/cbackgr.h"
#include "app/ui/dialogbar.h"
#include "app/ui/pathtext.h"
#include "app/windowtiling.h"
#include "common/statustext.h"
#include "platform/impl/qttext.h"
#include "platform/impl/statussink.h"

// Set as the constructor's last step and cleared by the destructor, so it is null outside the
// frame's life and callers must check it.
CMainFrame* g_MainFrame = nullptr;

namespace {

constexpr int kMaxRecentFiles = 5;
constexpr int kLinkPictureControl = 1161;
constexpr char kIdleText[] = "For Help, press F1";
/// The property naming the radio group (CommandRadioGroup) of an action group.
constexpr char kRadioGroupProperty[] = "radioGroup";
/// Marks the Window menu's entries of the open windows, which are made anew each time it opens.
constexpr char kWindowEntry[] = "winkyrWindowEntry";
/// Screens less high than this (available pixels) take the small toolbar pictures.
constexpr int kSmallIconScreenHeight = 900;

// Maps a status target to the control id of its dialog-bar label. Targets without a label give 0;
// the status bar and the frame title are handled in ConnectStatus before this is asked.
int StatusFieldOf(platform::StatusTarget target) {
    using platform::StatusTarget;
    switch (target) {
        case StatusTarget::StatusField:
            return 1242;
        case StatusTarget::Coordinates:
            return 1040;
        case StatusTarget::Function:
            return 1098;
        case StatusTarget::ProbeStatus:
            return 1099;
        case StatusTarget::VoltageGain:
            return 1287;
        case StatusTarget::CurrentGain:
            return 1026;
        case StatusTarget::SGain:
            return 1191;
        default:
            return 0;
    }
}

/// The recent-file entry as the menu shows it: its number and the path, shortened in the middle
/// when long.
QString RecentEntryText(int index, const std::string& path) {
    QString shown = PathToQString(path);
    constexpr int kMaxShown = 60;
    // A long path keeps its first 20 and last 37 characters, which with the three dots makes
    // exactly 60. The end is favoured because it holds the file name.
    if (shown.size() > kMaxShown)
        shown = shown.left(20) + QStringLiteral("...") + shown.right(kMaxShown - 23);
    // A single ampersand would be taken as a mnemonic mark. Doubling comes after the shortening,
    // so that a pair is never cut in half; the string may therefore be longer than 60 characters.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The path goes in last, so a "%1" inside it is not mistaken for a placeholder. Index 0 gives
    // an entry starting with "&1", chosen with the key 1.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new CBackgr(this)), m_dialogBar(new DialogBar(this)) {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setCentralWidget(m_mdiArea);
    setAcceptDrops(true);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_secondToolBar = new QToolBar(QStringLiteral("Second toolbar"), this);
    m_secondToolBar->setObjectName(QStringLiteral("secondToolbar"));
    // Two columns of buttons at the left, as tall as the screen allows: the editor's toolbars hold
    // nearly thirty buttons each, which fit a full-HD screen at the theme's toolbar size and a
    // laptop's at its small size.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // An available height of 899 gives 16-pixel pictures, 900 gives 22; without a primary screen
    // the larger size is used.
    const int icon =
        screen != nullptr && screen->availableGeometry().height() < kSmallIconScreenHeight ? 16 : 22;
    for (QToolBar* bar : {m_toolBar, m_secondToolBar}) {
        bar->setIconSize(QSize(icon, icon));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        addToolBar(Qt::LeftToolBarArea, bar);
        // The break after the first toolbar puts the second into a column of its own instead of
        // below the first.
        if (bar == m_toolBar)
            addToolBarBreak(Qt::LeftToolBarArea);
    }

    m_dialogBarHost = new QToolBar(QStringLiteral("Measurement bar"), this);
    m_dialogBarHost->setObjectName(QStringLiteral("dialogBar"));
    m_dialogBarHost->setMovable(false);
    m_dialogBarHost->setFloatable(false);
    m_dialogBarHost->addWidget(m_dialogBar);
    addToolBar(Qt::TopToolBarArea, m_dialogBarHost);
    // The editor's plot commands in a row of their own, each named beside its picture.
    addToolBarBreak(Qt::TopToolBarArea);
    m_plotToolBar = new QToolBar(QStringLiteral("Plot toolbar"), this);
    m_plotToolBar->setObjectName(QStringLiteral("plotToolbar"));
    m_plotToolBar->setIconSize(QSize(icon, icon));
    m_plotToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_plotToolBar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, m_plotToolBar);
    // The row keeps the height of its buttons while no editor shows them, so that the work area
    // stays where it is when another window becomes active.
    FillToolbar(m_plotToolBar, kToolbarEditorPlot);
    // The height is measured while the buttons are in the bar, so this must stay between the fill
    // and the clear. FillToolbar is called directly rather than through SetPlotToolbar:
    // m_plotToolbarResource stays 0, and a later request for this same resource still fills the
    // bar.
    m_plotToolBar->setFixedHeight(m_plotToolBar->sizeHint().height());
    m_plotToolBar->clear();
    m_dialogBar->SetButtonHandler([this](int id) { RouteCommand(id); });

    m_pane0 = new QLabel(QString::fromLatin1(kIdleText), this);
    m_pane1 = new QLabel(this);
    m_pane1->setObjectName(QStringLiteral("statusPane1"));
    m_pane1->setMinimumWidth(320);
    statusBar()->addWidget(m_pane0, 1);
    statusBar()->addPermanentWidget(m_pane1);

    // The frame's accelerators work wherever the focus is in the window.
    for (const Accelerator& accelerator : FrameAccelerators()) {
        // These actions carry no command id and are not in m_actions, so UpdateCommandStates never
        // disables them. RouteCommand checks the command's state when the key is pressed.
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(accelerator.key)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, id = accelerator.id] { RouteCommand(id); });
        addAction(action);
    }
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, [this] { RouteCommand(cmd::kHelpTopics); });
    addAction(help);

    SetMenu(kMenuFrame);
    SetMainToolbar(kToolbarFrame);

    // The lamps start in state 0 through the same path that later indicator signals take.
    ApplyIndicator(static_cast<int>(platform::Indicator::ActivityLamps), 0);
    ApplyIndicator(static_cast<int>(platform::Indicator::PauseLamp), 0);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CMainFrame::OnTimer);
    m_timer->start(kTimerMs);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandStates(); });
    g_MainFrame = this;
}

// The comparison leaves the pointer alone if another frame has registered itself since.
CMainFrame::~CMainFrame() {
    if (g_MainFrame == this)
        g_MainFrame = nullptr;
}

// Defined here because converting CBackgr to its base needs the complete class, which the header
// only declares.
QMdiArea* CMainFrame::MdiArea() const {
    return m_mdiArea;
}

// Having the frame as context ends the connections with it and delivers signals emitted in another
// thread in the frame's own. Pane 1 is also written by OnTimer, so the later of the two writers
// wins.
void CMainFrame::ConnectStatus(platform::StatusSink& sink) {
    connect(&sink, &platform::StatusSink::StatusChanged, this,
            [this](platform::StatusTarget target, const QString& text) {
                if (target == platform::StatusTarget::StatusBar) {
                    m_pane1->setText(text);
                } else if (target == platform::StatusTarget::FrameTitle) {
                    setWindowTitle(text);
                } else {
                    ShowStatusField(StatusFieldOf(target), text);
                }
            });
    connect(&sink, &platform::StatusSink::IndicatorChanged, this,
            [this](platform::Indicator indicator, int state) {
                ApplyIndicator(static_cast<int>(indicator), state);
            });
}

QAction* CMainFrame::Action(int id) const {
    // Uses find, not the index operator: that would insert a null action for an unknown id, which
    // UpdateCommandStates would then dereference.
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Returns the one shared action of a command, creating it on first use. The action belongs to the
// frame, so clearing a toolbar takes it out of the bar without deleting it, and the next fill
// finds it again.
QAction* CMainFrame::MakeAction(int id) {
    if (QAction* existing = Action(id))
        return existing;
    auto* action = new QAction(this);
    action->setIcon(CommandIcon(id));
    if (const auto strings = CommandStringsOf(id)) {
        action->setStatusTip(QString::fromLatin1(strings->prompt));
        action->setToolTip(
            QString::fromLatin1(strings->tooltip.empty() ? strings->prompt : strings->tooltip));
        action->setWhatsThis(QString::fromLatin1(strings->prompt));
    }
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    JoinRadioGroup(action, id, *this);
    m_actions[id] = action;
    return action;
}

// Groups are looked up among the direct children of the owner, so the frame and each menu have
// separate ones. A command's shared action and its menu entry must both be able to show a check
// mark; in one common exclusive group, checking the first would uncheck the second. Group 0 means
// the command is not a radio choice.
void CMainFrame::JoinRadioGroup(QAction* action, int id, QObject& owner) {
    const int group = CommandRadioGroup(id);
    if (group == 0)
        return;
    QActionGroup* members = nullptr;
    for (QActionGroup* candidate : owner.findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly))
        if (candidate->property(kRadioGroupProperty).toInt() == group)
            members = candidate;
    if (members == nullptr) {
        members = new QActionGroup(&owner);
        members->setExclusive(true);
        members->setProperty(kRadioGroupProperty, group);
    }
    members->addAction(action);
}

// Empties the bar before looking up the resource, so one without a specification leaves it empty.
// In that case the column widths and command states are left as they were.
void CMainFrame::FillToolbar(QToolBar* bar, int resource) {
    bar->clear();
    const ToolbarSpec* spec = ToolbarOf(resource);
    if (spec == nullptr)
        return;
    for (int id : spec->buttons) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = MakeAction(id);
        // A text set earlier is kept, whether it came from a toolbar or from RebuildMenus.
        // Otherwise the tooltip is used, then the prompt, and for an id without strings a text
        // such as "Command 1234".
        if (action->text().isEmpty()) {
            const auto strings = CommandStringsOf(id);
            action->setText(
                strings ? QString::fromLatin1(strings->tooltip.empty() ? strings->prompt : strings->tooltip)
                        : QStringLiteral("Command %1").arg(id));
        }
        bar->addAction(action);
    }
    KeepToolbarColumns();
    UpdateCommandStates();
}

// The reference is to the frame's record of what the bar holds. Skipping an unchanged resource
// avoids rebuilding the bar when the same kind of window becomes active again.
void CMainFrame::ChangeToolbar(QToolBar* bar, int& shown, int resource) {
    if (resource == shown)
        return;
    shown = resource;
    FillToolbar(bar, resource);
}

void CMainFrame::SetMainToolbar(int resource) {
    ChangeToolbar(m_toolBar, m_mainToolbar, resource);
}

void CMainFrame::SetSecondToolbar(int resource) {
    // Without buttons of its own the second toolbar keeps its column, empty: the work area does
    // not move when another window becomes active.
    ChangeToolbar(m_secondToolBar, m_secondToolbarResource, resource);
}

void CMainFrame::KeepToolbarColumns() {
    // The limits set by the previous call are lifted before the bar is measured anew.
    m_toolBar->setMinimumWidth(0);
    m_toolBar->setMaximumWidth(QWIDGETSIZE_MAX);
    // The width only grows: after a toolbar that needs 40 pixels, one that needs 30 still gets 40.
    // It is measured on the first toolbar and applied to both.
    m_toolbarColumnWidth = std::max(m_toolbarColumnWidth, m_toolBar->sizeHint().width());
    for (QToolBar* bar : {m_toolBar, m_secondToolBar})
        bar->setFixedWidth(m_toolbarColumnWidth);
}

void CMainFrame::SetPlotToolbar(int resource) {
    ChangeToolbar(m_plotToolBar, m_plotToolbarResource, resource);
}

// The stored resource starts at 0, so the constructor's call with the frame menu does build the
// menus.
void CMainFrame::SetMenu(int resource) {
    if (resource == m_menu)
        return;
    m_menu = resource;
    RebuildMenus();
}

void CMainFrame::SetRecentFiles(const std::vector<std::string>& files) {
    // Only the first five paths are kept; the smaller of the two counts keeps the end iterator
    // inside a shorter list. The menus are rebuilt because the entries are created there.
    m_recentFiles.assign(files.begin(), files.begin() + std::min<std::size_t>(files.size(), kMaxRecentFiles));
    RebuildMenus();
}

// Builds the menu bar from the table of the current menu resource and the recent files. It has to
// run again whenever either changes.
void CMainFrame::RebuildMenus() {
    menuBar()->clear();
    m_recentActions.clear();
    for (const MenuPopup& popup : MenuOf(m_menu)) {
        // A popup with an id of its own has no menu: it is a command placed directly on the menu
        // bar.
        if (popup.id != 0) {
            QAction* item = menuBar()->addAction(QString::fromLatin1(popup.title));
            connect(item, &QAction::triggered, this, [this, id = popup.id] { RouteCommand(id); });
            continue;
        }
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(popup.title));
        // States are refreshed as the menu opens, so it does not show what the last timer tick
        // found.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        // The Window menu ends with the open windows, as they are when it opens.
        if (std::ranges::any_of(popup.items, [](const MenuItem& item) { return item.id == cmd::kCascade; }))
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { ListWindows(*menu); });
        for (const MenuItem& item : popup.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            // The table holds one placeholder for the recent files, replaced here by an entry per
            // path. With an empty list it falls through and becomes an ordinary command entry,
            // enabled only if a target says so.
            if (item.id == cmd::kRecentFile1 && !m_recentFiles.empty()) {
                for (std::size_t i = 0; i < m_recentFiles.size(); ++i) {
                    QAction* recent = menu->addAction(RecentEntryText(static_cast<int>(i), m_recentFiles[i]));
                    recent->setStatusTip(QStringLiteral("Open this document"));
                    // The entry holds its own copy of the path, so replacing m_recentFiles does
                    // not change what it opens. It bypasses RouteCommand and carries no command
                    // id, which makes UpdateCommandStates leave it enabled.
                    connect(recent, &QAction::triggered, this, [this, path = m_recentFiles[i]] {
                        if (onOpenRecent)
                            onOpenRecent(path);
                    });
                    m_recentActions.push_back(recent);
                }
                continue;
            }
            AddMenuEntry(*menu, item);
            // The shared action is made even for commands on no toolbar, so that Action finds it
            // and UpdateCommandStates asks for its state once for all entries of that id.
            MakeAction(item.id);
            if (Action(item.id)->text().isEmpty())
                Action(item.id)->setText(QString::fromLatin1(item.text));
        }
    }
    UpdateCommandStates();
}

QAction* CMainFrame::AddMenuEntry(QMenu& menu, const MenuItem& item) {
    if (item.id == 0)
        return menu.addSeparator();
    // Menu entries share the command's state but keep their own text.
    auto* action = new QAction(&menu);
    QString text = QString::fromLatin1(item.text);
    // Qt shows text after a tab in the shortcut column without binding the key. Keys are bound by
    // the constructor's accelerator actions; binding them here as well would make them ambiguous.
    if (item.shortcut != nullptr)
        text += QLatin1Char('\t') + QString::fromLatin1(item.shortcut);
    action->setText(text);
    action->setData(item.id);
    action->setIcon(CommandIcon(item.id));
    if (const auto strings = CommandStringsOf(item.id))
        action->setStatusTip(QString::fromLatin1(strings->prompt));
    connect(action, &QAction::triggered, this, [this, id = item.id] { RouteCommand(id); });
    JoinRadioGroup(action, item.id, menu);
    menu.addAction(action);
    return action;
}

// The menu is not a child of the menu bar, so UpdateCommandStates does not reach it and its
// entries get their states here. It lives on the stack: exec blocks until it closes, and its
// entries and radio groups go with it.
void CMainFrame::PopupMenu(const std::vector<MenuItem>& items, QPoint globalPosition) {
    QMenu menu(this);
    const std::vector<CommandTarget*> targets = Targets();
    for (const MenuItem& item : items) {
        QAction* action = AddMenuEntry(menu, item);
        if (item.id != 0)
            ApplyCommandState(*action, StateOf(targets, item.id));
    }
    menu.exec(globalPosition);
}

std::vector<CommandTarget*> CMainFrame::Targets() const {
    // Calling an empty std::function throws, and the constructor refreshes states before any
    // targets can have been set. An empty list leaves every command disabled.
    return m_targets ? m_targets() : std::vector<CommandTarget*>{};
}

// The first target that gives an answer decides, even if the answer is "disabled"; later targets
// are not asked. Null entries in the list are allowed.
CommandState CMainFrame::StateOf(const std::vector<CommandTarget*>& targets, int id) {
    for (CommandTarget* target : targets) {
        if (target == nullptr)
            continue;
        if (auto state = target->QueryCommand(id))
            return *state;
    }
    return CommandState{false, false, false};
}

void CMainFrame::ApplyCommandState(QAction& action, const CommandState& state) {
    action.setEnabled(state.enabled);
    // Checkable comes before checked, as a mark shows only on a checkable action. Setting the mark
    // emits toggled but not triggered; command handlers must therefore stay connected to
    // triggered, or each refresh could run commands.
    action.setCheckable(state.checkable);
    if (state.checkable)
        action.setChecked(state.checked);
}

// A target that knows the command but has it disabled ends the search: nothing runs and the result
// is false, although a later target might know it too.
bool CMainFrame::RouteCommand(int id) {
    if (!m_targets)
        return false;
    for (CommandTarget* target : m_targets()) {
        if (target == nullptr)
            continue;
        const auto state = target->QueryCommand(id);
        if (!state)
            continue;
        if (state->enabled)
            target->RunCommand(id);
        // Qt flips the mark of a checkable action when it is clicked, so the states are read again
        // even if nothing ran. The target is not touched after RunCommand, and the refresh asks
        // for a new target list, since a command may change which targets exist. The result is the
        // state from before the run.
        UpdateCommandStates();
        return state->enabled;
    }
    return false;
}

// Runs on every timer tick, after routed commands, when a menu opens and when the active window
// changes. QueryCommand implementations should therefore be quick and change nothing.
void CMainFrame::UpdateCommandStates() {
    const std::vector<CommandTarget*> targets = Targets();
    // Remembers the answers for the shared actions, so that menu entries of the same id do not ask
    // the targets again.
    std::map<int, CommandState> states;
    for (const auto& [id, action] : m_actions) {
        states[id] = StateOf(targets, id);
        ApplyCommandState(*action, states[id]);
    }
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            bool ok = false;
            const int id = action->data().toInt(&ok);
            // Leaves out separators, recent files and the window list, none of which carry a
            // command id.
            if (!ok || id == 0)
                continue;
            ApplyCommandState(*action, states.count(id) ? states[id] : StateOf(targets, id));
        }
    }
    for (int id : {cmd::kMeasure, cmd::kPlayBack, cmd::kStop, cmd::kPause}) {
        if (QWidget* button = reinterpret_cast<QWidget*>(m_dialogBar->Button(id)))
            button->setEnabled(StateOf(targets, id).enabled);
    }
}

void CMainFrame::SetStatusText(const QString& text) {
    // The ids in these three setters must match those in StatusFieldOf, so that direct calls and
    // sink signals write to the same labels.
    ShowStatusField(1242, text);
}

void CMainFrame::SetCoordinatesText(const QString& text) {
    ShowStatusField(1040, text);
}

void CMainFrame::SetProbeStatusText(const QString& text) {
    ShowStatusField(1099, text);
}

void CMainFrame::ShowStatusField(int id, const QString& text) {
    // Text for an id without a label is dropped silently.
    if (QLabel* field = m_dialogBar->Field(id))
        field->setText(text);
}

QString CMainFrame::StatusPaneText() const {
    return m_pane1->text();
}

// Polling lets other threads leave text and link state behind without touching widgets; both
// appear within about a quarter of a second. The final refresh also catches state changes that no
// event announced.
void CMainFrame::OnTimer() {
    std::string text;
    if (TakeStatusPaneText(text))
        m_pane1->setText(platform::ToQString(text));
    if (const auto bitmap = m_indicators.UpdateLinkBitmap(g_LinkStatusState.load()))
        m_dialogBar->SetPicture(kLinkPictureControl, *bitmap);
    UpdateCommandStates();
}

void CMainFrame::ApplyIndicator(int indicator, int state) {
    switch (static_cast<platform::Indicator>(indicator)) {
        case platform::Indicator::ActivityLamps:
            // An empty result leaves the pictures as they are. The three pictures come in the
            // order stop, measure, play back.
            if (const auto lamps = m_indicators.SetActivityLamps(state)) {
                m_dialogBar->SetPicture(kLampStopControl, (*lamps)[0]);
                m_dialogBar->SetPicture(kLampMeasureControl, (*lamps)[1]);
                m_dialogBar->SetPicture(kLampPlayBackControl, (*lamps)[2]);
            }
            break;
        case platform::Indicator::PauseLamp:
            if (const auto lamp = m_indicators.SetPauseLamp(state))
                m_dialogBar->SetPicture(kLampPauseControl, *lamp);
            break;
        case platform::Indicator::LinkState:
            break;  // the timer shows the link state
    }
}

// Returning nullopt for a foreign command lets routing go on to the next target; a disabled state
// would stop it here. The values are enabled, checked and checkable, in that order.
std::optional<CommandState> CMainFrame::QueryCommand(int id) {
    switch (id) {
        case cmd::kViewToolbar:
            return CommandState{true, m_toolBar->isVisible(), true};
        case cmd::kViewStatusBar:
            return CommandState{true, statusBar()->isVisible(), true};
        case cmd::kHelpTopics:
        case cmd::kHelp:
        case cmd::kContextHelp:
        case cmd::kExit:
            return CommandState{};
        case cmd::kCascade:
        case cmd::kTile:
        case cmd::kTileVertical:
        case cmd::kArrangeIcons:
            // Arranging windows is offered only while at least one is open.
            return CommandState{!m_mdiArea->subWindowList().isEmpty()};
        default:
            return std::nullopt;
    }
}

void CMainFrame::RunCommand(int id) {
    switch (id) {
        case cmd::kViewToolbar:
            m_toolBar->setVisible(!m_toolBar->isVisible());
            // The second toolbar follows the new state of the first, so one switch keeps both in
            // step. The plot toolbar and the dialog bar are not affected.
            m_secondToolBar->setVisible(m_toolBar->isVisible());
            break;
        case cmd::kViewStatusBar:
            statusBar()->setVisible(!statusBar()->isVisible());
            break;
        case cmd::kHelpTopics:
        case cmd::kHelp:
            ShowHelpDocument(0, {});
            break;
        case cmd::kContextHelp:
            // The next click on a button then shows the text that MakeAction stored as its "What's
            // This" help.
            QWhatsThis::enterWhatsThisMode();
            break;
        case cmd::kExit:
            // Goes through closeEvent, so the close check can still keep the window open.
            close();
            break;
        case cmd::kCascade:
            m_mdiArea->cascadeSubWindows();
            break;
        case cmd::kTile:
            TileWindows(true);
            break;
        case cmd::kTileVertical:
            TileWindows(false);
            break;
        case cmd::kArrangeIcons: {
            // Minimised windows in a row along the bottom of the area.
            int x = 0;
            for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
                if (!window->isMinimized())
                    continue;
                window->move(x, m_mdiArea->viewport()->height() - window->height());
                // Three minimised windows 160 pixels wide land at 0, 160 and 320.
                x += window->width();
            }
            break;
        }
        default:
            break;
    }
}

void CMainFrame::TileWindows(bool rowsFirst) {
    std::vector<QMdiSubWindow*> windows;
    // The minimised windows keep their row along the bottom, below the tiles.
    int iconRow = 0;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isMinimized())
            iconRow = std::max(iconRow, window->height());
        else
            windows.push_back(window);
    }
    // Reserves the height of the tallest minimised window. In an area of 1000 by 700 with one 30
    // pixels high, the tiles share 1000 by 670.
    const QSize area = m_mdiArea->viewport()->size() - QSize(0, iconRow);
    const std::vector<platform::IntRect> tiles =
        TileRectangles(static_cast<int>(windows.size()), area.width(), area.height(), rowsFirst);
    // Bounded by both lists, so a shorter list of tiles leaves the remaining windows where they
    // are.
    for (std::size_t i = 0; i < windows.size() && i < tiles.size(); ++i) {
        const platform::IntRect& tile = tiles[i];
        // A maximised window is restored first, so that the tile becomes its normal geometry.
        windows[i]->showNormal();
        // Right and bottom are exclusive edges: a tile from 0 to 500 is 500 wide.
        windows[i]->setGeometry(tile.left, tile.top, tile.right - tile.left, tile.bottom - tile.top);
    }
}

void CMainFrame::ListWindows(QMenu& menu) {
    // Removes what the previous opening added, recognised by the property; the fixed entries stay.
    // The loop runs over a copy of the action list, so deleting an action, which also takes it out
    // of the menu, does not disturb it.
    for (QAction* action : menu.actions())
        if (action->property(kWindowEntry).toBool())
            delete action;
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    // The separator is marked as well, or one more would remain after each opening.
    menu.addSeparator()->setProperty(kWindowEntry, true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        QString title = window->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only 1 to 9 get a mnemonic, as a single key cannot tell 10 from 1. The title goes in
        // last, so percent signs in it are left alone.
        QAction* entry = menu.addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                                    : QStringLiteral("%1 %2").arg(number).arg(title));
        entry->setProperty(kWindowEntry, true);
        entry->setCheckable(true);
        entry->setChecked(window == m_mdiArea->activeSubWindow());
        // The entry outlives the menu's opening, and its window may be gone by the time it is
        // chosen; the QPointer is null then.
        connect(entry, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
            if (target == nullptr)
                return;
            if (target->isMinimized())
                target->showNormal();
            m_mdiArea->setActiveSubWindow(target);
        });
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Without a check the window simply closes. A refusal leaves the timer running.
    if (m_closeCheck && !m_closeCheck()) {
        event->ignore();
        return;
    }
    // The timer is started only in the constructor, so a frame shown again after closing would get
    // no more ticks.
    m_timer->stop();
    event->accept();
}

// Qt delivers a drop only if the drag was accepted here. Any URL is accepted at this stage;
// dropEvent sorts out those that are not local files.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl& url : urls) {
        // The handler gets one call per local file, in the order of the drop; other URLs are
        // skipped, and without a handler nothing happens.
        if (url.isLocalFile() && m_onDrop)
            m_onDrop(QStringToPath(url.toLocalFile()));
    }
}
