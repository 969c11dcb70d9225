#include "app/ui/caseopen.h"

#include <QApplication>
#include <QHeaderView>

#include "app/casefiles.h"
#include "app/ui/caselistview.h"
#include "app/ui/pathtext.h"
#include "common/ansitext.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "platform/impl/qttext.h"
#include "ui_caseopen.h"

namespace {

// Row kind -> icon: folder, red 4001, green 3001 or unidentified, grey 2001.
constexpr CaseIconMap kOpenIcons = {0, 1, 2, 3};

}  // namespace

CaseOpen::CaseOpen(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CaseOpen>()) {
    m_ui->setupUi(this);
    m_ui->picture->setPixmap(CasePicture(2, 96));
    connect(m_ui->ctl1, &QPushButton::clicked, this, &CaseOpen::OnOK);
    connect(m_ui->ctl2, &QPushButton::clicked, this, &CaseOpen::OnCancel);
    connect(m_ui->ctl1263, &QPushButton::clicked, this, &CaseOpen::OnUpOneLevel);
    connect(m_ui->ctl1050, &QPushButton::clicked, this, &CaseOpen::OnDeleteCase);
    connect(m_ui->ctl1117, &QTreeWidget::itemClicked, this, [this] { OnClickList(); });
    connect(m_ui->ctl1117, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClkList(); });
    connect(m_ui->ctl1117->header(), &QHeaderView::sectionClicked, this, &CaseOpen::OnColumnClick);
    connect(m_ui->ctl1022, &QComboBox::activated, this, &CaseOpen::OnSelChangeFunction);
    connect(m_ui->ctl1070, &QComboBox::activated, this, &CaseOpen::OnSelChangeDrive);
    m_ui->ctl1117->header()->setSectionsClickable(true);
    m_ui->ctl1117->header()->setSortIndicatorShown(false);
}

CaseOpen::~CaseOpen() = default;

int CaseOpen::exec() {
    if (!OnInitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool CaseOpen::OnInitDialog() {
    static const char* const kModes[][2] = {{"Open KYR Study Case", "Open"},
                                            {"Create a new KYR Study Case...", "Create"},
                                            {"Save Existing KYR Study Case As...", "Save"}};
    if (m_dialog_type < 1 || m_dialog_type > 3) {
        KyrMessageBox("Invalid m_dialog_type parameter in CaseOpen::OnInitDialog()");
        return false;
    }
    m_browser.SetFolder(m_sFolder);
    m_sFolder = m_browser.Folder();
    g_CaseSortColumn = 1;
    m_drives = ListDriveRoots();
    m_driveIndex = m_browser.DriveIndex(m_drives);
    FillDriveList(*m_ui->ctl1070, m_drives, m_driveIndex);
    m_ui->ctl1022->clear();
    for (int i = 0; i < m_nFunctions && i < 32; ++i)
        m_ui->ctl1022->addItem(platform::ToQString(m_sFunctionNames[i]));
    m_ui->ctl1022->setCurrentIndex(m_iFunction);
    setWindowTitle(QString::fromLatin1(kModes[m_dialog_type - 1][0]));
    m_ui->ctl1->setText(QString::fromLatin1(kModes[m_dialog_type - 1][1]));
    Refresh();
    return true;
}

void CaseOpen::Refresh() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_sFolder = m_browser.Folder();
    if (m_iFunction >= 0 && m_iFunction < 32)
        m_browser.Scan(m_sPatterns[m_iFunction], m_iFunction);
    FillCaseList(*m_ui->ctl1117, m_browser.Rows(), kOpenIcons);
    m_ui->ctl1155->setText(PathToQString(m_browser.SelectedDir()));
    QApplication::restoreOverrideCursor();
}

void CaseOpen::SelectRow(int row) {
    QTreeWidgetItem* item = m_ui->ctl1117->topLevelItem(row);
    m_ui->ctl1117->setCurrentItem(item);
    if (item != nullptr)
        item->setSelected(true);
    OnClickList();
}

void CaseOpen::OnClickList() {
    const int row = SelectedCaseRow(*m_ui->ctl1117);
    std::string name;
    if (row >= 0 && !m_browser.Rows()[row].IsFolder())
        name = m_browser.Rows()[row].name;
    m_ui->ctl1024->setText(PathToQString(name));
}

void CaseOpen::OnDblClkList() {
    const int row = SelectedCaseRow(*m_ui->ctl1117);
    if (row < 0)
        return;
    if (m_browser.Rows()[row].IsFolder()) {
        m_browser.EnterFolder(row);
        Refresh();
        return;
    }
    m_iFunction = m_browser.Rows()[row].function;
    m_ui->ctl1022->setCurrentIndex(m_iFunction);
    OnOK();
}

void CaseOpen::OnColumnClick(int column) {
    if (column < 0)
        return;
    g_CaseSortColumn = column;
    m_browser.Sort();
    FillCaseList(*m_ui->ctl1117, m_browser.Rows(), kOpenIcons);
}

void CaseOpen::OnSelChangeFunction(int index) {
    if (index >= 0)
        m_iFunction = index;
    Refresh();
}

void CaseOpen::OnSelChangeDrive(int index) {
    if (index < 0 || index == m_driveIndex || index >= static_cast<int>(m_drives.size()))
        return;
    m_driveIndex = index;
    m_browser.SetFolder(m_drives[index].root);
    Refresh();
}

void CaseOpen::OnUpOneLevel() {
    if (m_browser.UpOneLevel())
        Refresh();
}

void CaseOpen::OnDeleteCase() {
    const int row = SelectedCaseRow(*m_ui->ctl1117);
    if (row < 0 || m_browser.Rows()[row].IsFolder())
        return;
    if (AskAndDeleteCase(m_browser.Rows()[row].path))
        Refresh();
}

void CaseOpen::OnOK() {
    const std::string name = QStringToPath(m_ui->ctl1024->text().trimmed());
    if (name.empty() || m_iFunction < 0)
        return;
    const std::string folder = m_browser.SelectedDir();
    const std::string wanted = name + m_sPatterns[m_iFunction];
    // Names are shown in capitals; the file on disk may be spelt otherwise.
    const std::string found = FindFileIgnoringCase(folder, wanted);
    m_sPath = found.empty() ? folder + wanted : found;
    m_sFolder = m_browser.Folder();
    m_browser.Clear();
    accept();
}

void CaseOpen::OnCancel() {
    m_browser.Clear();
    reject();
}
