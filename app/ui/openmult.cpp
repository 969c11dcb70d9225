/*
 * Runs a modal folder browser that hands back the paths of several selected cases. The caller sets
 * m_sFolder and m_sPattern before exec, which scans that folder and fills the tree. Changing
 * drive, entering a folder or going up rescans only when the browser reports a change. Tree items
 * carry their row number in the browser's list, so selections are looked up there, and the paths
 * are copied out before the list is cleared.
 */
#include "app/ui/openmult.h"

#include <QHeaderView>

#include "app/ui/caselistview.h"
#include "app/ui/pathtext.h"
#include "ui_openmult.h"

namespace {

// Row kind -> icon: folder, red, grey; unit 2001 rows show none.
constexpr CaseIconMap kMultIcons = {0, 1, 3, -1};
constexpr int kSoilFunction = 1;

}  // namespace

OpenMult::OpenMult(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::OpenMult>()) {
    m_ui->setupUi(this);
    m_ui->picture->setPixmap(CasePicture(2, 48));
    connect(m_ui->ctl1, &QPushButton::clicked, this, &OpenMult::OnOK);
    connect(m_ui->ctl2, &QPushButton::clicked, this, &OpenMult::OnCancel);
    connect(m_ui->ctl1263, &QPushButton::clicked, this, &OpenMult::OnUpOneLevel);
    connect(m_ui->ctl1117, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClkList(); });
    connect(m_ui->ctl1117->header(), &QHeaderView::sectionClicked, this, &OpenMult::OnColumnClick);
    connect(m_ui->ctl1070, &QComboBox::activated, this, &OpenMult::OnSelChangeDrive);
    m_ui->ctl1117->header()->setSectionsClickable(true);
}

OpenMult::~OpenMult() = default;

int OpenMult::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void OpenMult::OnInitDialog() {
    m_browser.SetFolder(m_sFolder);
    m_drives = ListDriveRoots();
    m_driveIndex = m_browser.DriveIndex(m_drives);
    FillDriveList(*m_ui->ctl1070, m_drives, m_driveIndex);
    Refresh();
}

void OpenMult::Refresh() {
    // Every rescan returns to the name order.
    g_CaseSortColumn = 0;
    m_browser.Scan(m_sPattern, kSoilFunction);
    // Read back after the scan, so m_sFolder follows each move. After Cancel it therefore names
    // the last folder browsed, not the one passed in.
    m_sFolder = m_browser.Folder();
    m_ui->ctl1155->setText(PathToQString(m_browser.SelectedDir()));
    FillList();
}

void OpenMult::FillList() {
    FillCaseList(*m_ui->ctl1117, m_browser.Rows(), kMultIcons, g_CaseSortColumn);
}

std::string OpenMult::ColumnHeading(int column) const {
    return m_ui->ctl1117->headerItem()->text(column).toStdString();
}

void OpenMult::SelectRow(int row, bool add) {
    if (!add)
        m_ui->ctl1117->clearSelection();
    if (QTreeWidgetItem* item = m_ui->ctl1117->topLevelItem(row)) {
        // Making an item current would normally replace the selection. NoUpdate keeps the rows
        // already selected when adding, and setSelected then includes this one.
        m_ui->ctl1117->setCurrentItem(
            item, 0, add ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
        item->setSelected(true);
    }
}

void OpenMult::OnColumnClick(int column) {
    if (column < 0)
        return;
    // Set before Sort, which takes no column argument; FillList also passes it on for the display.
    g_CaseSortColumn = column;
    m_browser.Sort();
    FillList();
}

void OpenMult::OnDblClkList() {
    const QTreeWidgetItem* item = m_ui->ctl1117->currentItem();
    if (item == nullptr)
        return;
    // The index into Rows() comes from the item's data, not from its position in the tree.
    const int row = item->data(0, Qt::UserRole).toInt();
    if (m_browser.EnterFolder(row))
        Refresh();
}

void OpenMult::OnSelChangeDrive(int index) {
    if (m_browser.ChangeDrive(m_drives, index, m_driveIndex))
        Refresh();
}

void OpenMult::OnUpOneLevel() {
    if (m_browser.UpOneLevel())
        Refresh();
}

void OpenMult::OnOK() {
    // Every selected case, however many; the caller keeps what its table holds.
    m_sPaths.clear();
    for (int i = 0; i < m_ui->ctl1117->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_ui->ctl1117->topLevelItem(i);
        const int row = item->data(0, Qt::UserRole).toInt();
        if (item->isSelected() && !m_browser.Rows()[row].IsFolder())
            m_sPaths.push_back(m_browser.Rows()[row].path);
    }
    m_sFolder = m_browser.Folder();
    // Clearing comes last because the loop and Folder() above still read the browser.
    m_browser.Clear();
    accept();
}

void OpenMult::OnCancel() {
    // m_sPaths is left as it was; only OnOK changes it.
    m_browser.Clear();
    reject();
}
