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
    m_panel.emplace(
        CaseBrowserPanel::Controls{m_ui->ctl1117, m_ui->ctl1331, m_ui->ctl1330,
                                   [this](const QString& folder) { m_ui->ctl1338->setText(folder); }},
        kPackIcons, CaseBrowserPanel::Settings{&m_iFunction, &m_sPatterns, &m_sFolder});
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
    const bool pack = m_dialog_type == 1;
    setWindowTitle(pack ? QStringLiteral("Pack KYR Study Case Files")
                        : QStringLiteral("Unpack KYR Study Case Files"));
    m_ui->ctl1335->setText(pack ? QStringLiteral("Pack") : QStringLiteral("Unpack"));
    m_panel->Init(m_sFunctionNames, m_nFunctions);
    return true;
}

void CCasePackUnpack::Rescan() {
    m_panel->Refresh();
}

void CCasePackUnpack::SelectRow(int row) {
    m_panel->SelectRow(row);
}

void CCasePackUnpack::OnPackUnpack() {
    const int row = m_panel->SelectedCase();
    if (row < 0)
        return;
    m_sPath = Browser().Rows()[row].path;
    iKyrFunction = Browser().Rows()[row].function;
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
    if (m_panel->OpenSelected())
        OnPackUnpack();
}

void CCasePackUnpack::OnColumnClick(int column) {
    m_panel->SortBy(column);
}

void CCasePackUnpack::OnSelChangeFunction(int index) {
    m_panel->SelectFunction(index);
}

void CCasePackUnpack::OnSelChangeDrive(int index) {
    m_panel->SelectDrive(index);
}

void CCasePackUnpack::OnUpOneLevel() {
    m_panel->UpOneLevel();
}

void CCasePackUnpack::OnDelete() {
    m_panel->DeleteSelected();
}
