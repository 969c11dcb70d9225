/*
 * Lets the user pick or type a case name and turns it into a full path in m_sPath. The list work
 * is passed on to a CaseBrowserPanel, which writes straight into this dialog's m_iFunction and
 * m_sFolder. The caller sets the public members, then calls exec, which fills the controls through
 * OnInitDialog before showing them. A click copies the case name into the edit, and OnOK builds
 * the path from that edit rather than from the list.
 */
#include "app/ui/caseopen.h"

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
    // The panel takes pointers to the controls, so it can be made only after setupUi has created
    // them.
    m_panel.emplace(
        CaseBrowserPanel::Controls{m_ui->ctl1117, m_ui->ctl1022, m_ui->ctl1070,
                                   [this](const QString& folder) { m_ui->ctl1155->setText(folder); }},
        kOpenIcons, CaseBrowserPanel::Settings{&m_iFunction, &m_sPatterns, &m_sFolder});
    m_ui->picture->setPixmap(CasePicture(2, 96));
    connect(m_ui->ctl1, &QPushButton::clicked, this, &CaseOpen::OnOK);
    connect(m_ui->ctl2, &QPushButton::clicked, this, &CaseOpen::OnCancel);
    connect(m_ui->ctl1263, &QPushButton::clicked, this, &CaseOpen::OnUpOneLevel);
    connect(m_ui->ctl1050, &QPushButton::clicked, this, &CaseOpen::OnDeleteCase);
    connect(m_ui->ctl1117, &QTreeWidget::itemClicked, this, [this] { OnClickList(); });
    connect(m_ui->ctl1117, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClkList(); });
    connect(m_ui->ctl1117->header(), &QHeaderView::sectionClicked, this, &CaseOpen::OnColumnClick);
    // The activated signal comes from the user's choice only, so the panel can call
    // setCurrentIndex without starting this handler.
    connect(m_ui->ctl1022, &QComboBox::activated, this, &CaseOpen::OnSelChangeFunction);
    connect(m_ui->ctl1070, &QComboBox::activated, this, &CaseOpen::OnSelChangeDrive);
    // Without clickable sections the header would not send sectionClicked, and sorting would stop
    // working.
    m_ui->ctl1117->header()->setSectionsClickable(true);
    m_ui->ctl1117->header()->setSortIndicatorShown(false);
}

CaseOpen::~CaseOpen() = default;

int CaseOpen::exec() {
    // A bad dialog type ends here as Rejected without the dialog being shown.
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
    // Types 1 to 3 map to rows 0 to 2: type 2 takes the "Create" texts from row 1.
    setWindowTitle(QString::fromLatin1(kModes[m_dialog_type - 1][0]));
    m_ui->ctl1->setText(QString::fromLatin1(kModes[m_dialog_type - 1][1]));
    m_panel->Init(m_sFunctionNames, m_nFunctions);
    return true;
}

void CaseOpen::SelectRow(int row) {
    m_panel->SelectRow(row);
    // Selecting by code sends no itemClicked, so the handler is called here to update the name
    // edit.
    OnClickList();
}

// A folder, or no selection, empties the name edit.
void CaseOpen::OnClickList() {
    const int row = m_panel->SelectedCase();
    m_ui->ctl1024->setText(PathToQString(row >= 0 ? Browser().Rows()[row].name : std::string()));
}

void CaseOpen::OnDblClkList() {
    // True means a case, whose function has just been stored. OnOK takes the name that the click
    // before the double click put in the edit.
    if (m_panel->OpenSelected())
        OnOK();
}

void CaseOpen::OnColumnClick(int column) {
    m_panel->SortBy(column);
}

void CaseOpen::OnSelChangeFunction(int index) {
    m_panel->SelectFunction(index);
}

void CaseOpen::OnSelChangeDrive(int index) {
    m_panel->SelectDrive(index);
}

void CaseOpen::OnUpOneLevel() {
    m_panel->UpOneLevel();
}

void CaseOpen::OnDeleteCase() {
    m_panel->DeleteSelected();
}

void CaseOpen::OnOK() {
    std::string name = QStringToPath(m_ui->ctl1024->text().trimmed());
    // Without a name or a function there is no path to build, so the dialog stays open.
    if (name.empty() || m_iFunction < 0)
        return;
    // A name typed with its folder ("/data/site/SITE1", "north/SITE1") opens from that folder.
    std::string folder = Browser().Folder();
    SplitTypedCaseName(folder, name);
    // The folder gets one closing slash: "/data" becomes "/data/", while "/" and an empty folder
    // stay as they are.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::string wanted = name + m_sPatterns[m_iFunction];
    // Names are shown in capitals; the file on disk may be spelt otherwise.
    const std::string found = FindFileIgnoringCase(dir, wanted);
    // When no file matches, the typed spelling is used, which is what a new case needs. A path in
    // m_sPath therefore does not mean that the file exists.
    m_sPath = found.empty() ? dir + wanted : found;
    // The closing slash is dropped again, "/data/site/" becoming "/data/site", but the root "/" is
    // kept.
    m_sFolder = dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir;
    // The browser is emptied on OK and on Cancel alike, so callers use m_sPath and m_sFolder, not
    // its rows.
    m_panel->Browser().Clear();
    accept();
}

void CaseOpen::OnCancel() {
    m_panel->Browser().Clear();
    reject();
}
