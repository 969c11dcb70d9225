#include "app/ui/ccasepackunpack.h"

#include <QHeaderView>

#include "app/casefiles.h"
#include "app/casepack.h"
#include "app/ui/caselistview.h"
#include "app/ui/pathtext.h"
#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "platform/impl/qttext.h"
#include "ui_ccasepackunpack.h"

namespace {

// Row kind -> icon: kinds 2 and 3 swap their colours against the open dialog.
constexpr CaseIconMap kPackIcons = {0, 1, 3, 2};

bool AskReplace(const std::vector<std::string>& existing) {
    std::string text = "These files exist already:\r\n";
    for (const std::string& path : existing)
        text += "\r\n" + GetFileNamePart(path);
    text += "\r\n\r\nReplace them ?";
    return KyrMessageBox(text, platform::MessageButtons::YesNo) == platform::MessageResult::Yes;
}

}  // namespace

CCasePackUnpack::CCasePackUnpack(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CCasePackUnpack>()) {
    m_ui->setupUi(this);
    connect(m_ui->ctl1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->ctl1335, &QPushButton::clicked, this, &CCasePackUnpack::OnPackUnpack);
    connect(m_ui->ctl1340, &QPushButton::clicked, this, &CCasePackUnpack::OnDelete);
    connect(m_ui->ctl1336, &QPushButton::clicked, this, &CCasePackUnpack::OnUpOneLevel);
    connect(m_ui->ctl1117, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClkList(); });
    connect(m_ui->ctl1117->header(), &QHeaderView::sectionClicked, this, &CCasePackUnpack::OnColumnClick);
    connect(m_ui->ctl1331, &QComboBox::activated, this, &CCasePackUnpack::OnSelChangeFunction);
    connect(m_ui->ctl1330, &QComboBox::activated, this, &CCasePackUnpack::OnSelChangeDrive);
    m_ui->ctl1117->header()->setSectionsClickable(true);
}

CCasePackUnpack::~CCasePackUnpack() = default;

int CCasePackUnpack::exec() {
    if (!OnInitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool CCasePackUnpack::OnInitDialog() {
    if (m_dialog_type != 1 && m_dialog_type != 2) {
        KyrMessageBox("Invalid m_dialog_type parameter in CaseOpen::OnInitDialog()");
        return false;
    }
    m_browser.SetFolder(m_sFolder);
    g_CaseSortColumn = 1;
    m_drives = ListDriveRoots();
    m_driveIndex = m_browser.DriveIndex(m_drives);
    FillDriveList(*m_ui->ctl1330, m_drives, m_driveIndex);
    m_ui->ctl1331->clear();
    for (int i = 0; i < m_nFunctions && i < 32; ++i)
        m_ui->ctl1331->addItem(platform::ToQString(m_sFunctionNames[i]));
    m_ui->ctl1331->setCurrentIndex(m_iFunction);
    const bool pack = m_dialog_type == 1;
    setWindowTitle(pack ? QStringLiteral("Pack KYR Study Case Files")
                        : QStringLiteral("Unpack KYR Study Case Files"));
    m_ui->ctl1335->setText(pack ? QStringLiteral("Pack") : QStringLiteral("Unpack"));
    Refresh();
    return true;
}

void CCasePackUnpack::Refresh() {
    m_sFolder = m_browser.Folder();
    if (m_iFunction >= 0 && m_iFunction < 32)
        m_browser.Scan(m_sPatterns[m_iFunction], m_iFunction);
    FillCaseList(*m_ui->ctl1117, m_browser.Rows(), kPackIcons);
    m_ui->ctl1338->setText(PathToQString(m_browser.SelectedDir()));
}

void CCasePackUnpack::Rescan() {
    Refresh();
}

void CCasePackUnpack::SelectRow(int row) {
    QTreeWidgetItem* item = m_ui->ctl1117->topLevelItem(row);
    m_ui->ctl1117->setCurrentItem(item);
    if (item != nullptr)
        item->setSelected(true);
}

void CCasePackUnpack::OnPackUnpack() {
    const int row = SelectedCaseRow(*m_ui->ctl1117);
    if (row < 0 || m_browser.Rows()[row].IsFolder())
        return;
    m_sPath = m_browser.Rows()[row].path;
    iKyrFunction = m_browser.Rows()[row].function;
    if (m_dialog_type == 1)
        Pack();
    else
        Unpack();
}

void CCasePackUnpack::Pack() {
    KyrMessageBox(PackCase(m_sPath, iKyrFunction).message);
}

void CCasePackUnpack::Unpack() {
    KyrMessageBox(UnpackCase(m_sPath, iKyrFunction, AskReplace).message);
}

void CCasePackUnpack::OnDblClkList() {
    const int row = SelectedCaseRow(*m_ui->ctl1117);
    if (row < 0)
        return;
    if (m_browser.Rows()[row].IsFolder()) {
        m_browser.EnterFolder(row);
        Refresh();
        return;
    }
    m_iFunction = m_browser.Rows()[row].function;
    m_ui->ctl1331->setCurrentIndex(m_iFunction);
    OnPackUnpack();
}

void CCasePackUnpack::OnColumnClick(int column) {
    if (column < 0)
        return;
    g_CaseSortColumn = column;
    m_browser.Sort();
    FillCaseList(*m_ui->ctl1117, m_browser.Rows(), kPackIcons);
}

void CCasePackUnpack::OnSelChangeFunction(int index) {
    if (index >= 0)
        m_iFunction = index;
    Refresh();
}

void CCasePackUnpack::OnSelChangeDrive(int index) {
    if (index < 0 || index == m_driveIndex || index >= static_cast<int>(m_drives.size()))
        return;
    m_driveIndex = index;
    m_browser.SetFolder(m_drives[index].root);
    Refresh();
}

void CCasePackUnpack::OnUpOneLevel() {
    if (m_browser.UpOneLevel())
        Refresh();
}

void CCasePackUnpack::OnDelete() {
    const int row = SelectedCaseRow(*m_ui->ctl1117);
    if (row < 0 || m_browser.Rows()[row].IsFolder())
        return;
    if (AskAndDeleteCase(m_browser.Rows()[row].path))
        Refresh();
}
