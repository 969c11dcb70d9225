/*
 * Drives the list, function box and drive box that a dialog lends it, keeping them in step with a
 * CaseBrowser that holds the rows. The function, patterns and folder stay in the owner's
 * variables, reached through pointers, so the owner and the pointed-to controls must outlive the
 * calls made here. Init must run before the drive handlers have drives to work on. Moves between
 * folders, drives and functions end in Refresh, which scans and refills the list.
 */
#include "app/ui/casebrowserpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTreeWidget>

#include "app/caseheader.h"
#include "app/ui/pathtext.h"
#include "platform/impl/qttext.h"

namespace {

/// Takes Enter from the list when `onEnter` uses it, before the dialog's default button can.
class EnterKeyFilter final : public QObject {
public:
    EnterKeyFilter(std::function<bool()> onEnter, QObject* parent)
        : QObject(parent), m_onEnter(std::move(onEnter)) {}

    // Returning true ends the key press here; otherwise the list handles it and an unused Enter
    // can go on to the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_onEnter())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Returns true when it has used the key.
    std::function<bool()> m_onEnter;
};

}  // namespace

CaseBrowserPanel::CaseBrowserPanel(Controls controls, CaseIconMap icons, Settings settings)
    : m_controls(std::move(controls)), m_icons(icons), m_settings(settings) {
    // Enter on a folder opens it, as a double click does; on a case it is the dialog's.
    m_enterFilter = std::make_unique<EnterKeyFilter>(
        [this] {
            // The row is looked up at each key press, because a refill replaces the items and
            // their row numbers.
            const int row = SelectedRow();
            if (row < 0 || !m_browser.Rows()[row].IsFolder())
                return false;
            OpenSelected();
            return true;
        },
        nullptr);
    // The filter has no Qt parent, so m_enterFilter is its sole owner; Qt drops a destroyed filter
    // from the objects it watched.
    m_controls.list->installEventFilter(m_enterFilter.get());
}

CaseBrowserPanel::~CaseBrowserPanel() = default;

void CaseBrowserPanel::Init(const std::array<std::string, 32>& functionNames, int count) {
    m_browser.SetFolder(*m_settings.folder);
    *m_settings.folder = m_browser.Folder();
    // The sort column is a global, so opening a browser resets it for whatever else reads it.
    g_CaseSortColumn = 1;
    m_drives = ListDriveRoots();
    m_driveIndex = m_browser.DriveIndex(m_drives);
    FillDriveList(*m_controls.drives, m_drives, m_driveIndex);
    m_controls.functions->clear();
    for (int i = 0; i < count && i < 32; ++i)
        m_controls.functions->addItem(platform::ToQString(functionNames[i]));
    m_controls.functions->setCurrentIndex(*m_settings.function);
    Refresh();
}

void CaseBrowserPanel::Refresh() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    *m_settings.folder = m_browser.Folder();
    // A function outside 0 to 31 has no pattern, so the scan is skipped and the list is refilled
    // from the rows already held.
    const int function = *m_settings.function;
    if (function >= 0 && function < 32)
        m_browser.Scan((*m_settings.patterns)[function], function);
    FillCaseList(*m_controls.list, m_browser.Rows(), m_icons);
    m_controls.showFolder(PathToQString(m_browser.SelectedDir()));
    QApplication::restoreOverrideCursor();
}

// A row out of range gives a null item, which clears the current item, so SelectedRow then returns
// -1.
void CaseBrowserPanel::SelectRow(int row) {
    QTreeWidgetItem* item = m_controls.list->topLevelItem(row);
    m_controls.list->setCurrentItem(item);
    if (item != nullptr)
        item->setSelected(true);
}

int CaseBrowserPanel::SelectedRow() const {
    return SelectedCaseRow(*m_controls.list);
}

int CaseBrowserPanel::SelectedCase() const {
    const int row = SelectedRow();
    return row >= 0 && !m_browser.Rows()[row].IsFolder() ? row : -1;
}

bool CaseBrowserPanel::OpenSelected() {
    const int row = SelectedRow();
    if (row < 0)
        return false;
    if (m_browser.Rows()[row].IsFolder()) {
        // Entering the folder and rescanning replaces the rows, so `row` must not be used
        // afterwards.
        m_browser.EnterFolder(row);
        Refresh();
        return false;
    }
    *m_settings.function = m_browser.Rows()[row].function;
    m_controls.functions->setCurrentIndex(*m_settings.function);
    return true;
}

void CaseBrowserPanel::SortBy(int column) {
    if (column < 0)
        return;
    g_CaseSortColumn = column;
    // Sorting reorders the rows without a rescan. The list must then be refilled, since its items
    // carry row indexes of the old order; the refill also drops the selection.
    m_browser.Sort();
    FillCaseList(*m_controls.list, m_browser.Rows(), m_icons);
}

// A negative index keeps the present function but still rescans.
void CaseBrowserPanel::SelectFunction(int index) {
    if (index >= 0)
        *m_settings.function = index;
    Refresh();
}

void CaseBrowserPanel::SelectDrive(int index) {
    if (m_browser.ChangeDrive(m_drives, index, m_driveIndex))
        Refresh();
}

void CaseBrowserPanel::UpOneLevel() {
    if (m_browser.UpOneLevel())
        Refresh();
}

void CaseBrowserPanel::DeleteSelected() {
    // SelectedCase gives -1 for a folder, so a folder is not offered for deletion. A Yes leads to
    // a rescan even if some files stayed on disk.
    const int row = SelectedCase();
    if (row >= 0 && AskAndDeleteCase(m_browser.Rows()[row].path))
        Refresh();
}
