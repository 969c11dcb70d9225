/*
 * Edits the settings of an automatic report, which live in globals: g_AutoReport, iKyrFunction and
 * the user data folder. OnInitDialog loads them into the controls at each exec, and accept checks
 * the numbers and writes everything back. The browse buttons change only the two path edits. The
 * caller learns from the result of exec whether g_AutoReport was updated.
 */
#include "app/ui/cautoreportdlg.h"

#include "app/autoreportflags.h"
#include "app/ui/pathtext.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/pathnames.h"
#include "common/wholenumbers.h"
#include "forms/ui/numberedits.h"
#include "platform/api/filedialogs.h"
#include "platform/api/services.h"
#include "platform/impl/qttext.h"
#include "ui_cautoreportdlg.h"

CAutoReportDlg::CAutoReportDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CAutoReportDlg>()) {
    m_ui->setupUi(this);
    connect(m_ui->ctl1, &QPushButton::clicked, this, &CAutoReportDlg::accept);
    connect(m_ui->ctl2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->ctl1016, &QPushButton::clicked, this, &CAutoReportDlg::OnBrowseInput);
    connect(m_ui->ctl1017, &QPushButton::clicked, this, &CAutoReportDlg::OnBrowseOutput);
    connect(m_ui->ctl1194, &QComboBox::activated, this, &CAutoReportDlg::OnSelChangeFunction);
}

CAutoReportDlg::~CAutoReportDlg() = default;

int CAutoReportDlg::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CAutoReportDlg::OnInitDialog() {
    // The data folder is also the proposed place for the report. The file name is joined on
    // directly, so the folder has to end in a separator. The proposal is made afresh each time,
    // not taken from the last options.file.
    const std::string input = GetUserDataDir();
    m_ui->ctl1046->setText(PathToQString(input));
    m_ui->ctl1154->setText(PathToQString(input + "KyrReport.txt"));
    // The three buttons stand for kinds 0, 1 and 2; another value checks none of them here.
    m_ui->ctl1179->setChecked(g_AutoReport.options.kind == 0);
    m_ui->ctl1180->setChecked(g_AutoReport.options.kind == 1);
    m_ui->ctl1181->setChecked(g_AutoReport.options.kind == 2);
    m_ui->ctl1007->setText(platform::ToQString(g_AutoReport.options.report.appendix));
    m_ui->ctl1086->setText(QString::number(g_AutoReport.options.report.firstFigure));
    m_ui->ctl1075->setText(QString::number(g_AutoReport.options.report.latitude));
    m_ui->ctl1076->setText(QString::number(g_AutoReport.options.report.longitude));
    // The two buttons of this pair, and of the description pair below, stand for 0 and 1.
    m_ui->ctl1323->setChecked(g_AutoReport.options.sortByDate == 0);
    m_ui->ctl1324->setChecked(g_AutoReport.options.sortByDate == 1);
    m_ui->ctl1325->setChecked(g_AutoReport.options.report.description == 0);
    m_ui->ctl1326->setChecked(g_AutoReport.options.report.description == 1);
    m_ui->ctl1366->setChecked(g_AutoReport.han4Window != 0);
    m_ui->ctl1367->setChecked(g_AutoReport.options.report.includeMeasurements != 0);
    m_ui->ctl1368->setChecked(g_AutoReport.options.report.voscCopy != 0);
    m_ui->ctl1369->setChecked(g_AutoReport.options.report.milliOhms != 0);
    m_ui->ctl1370->setChecked(g_AutoReport.options.report.includeAdmittance != 0);
    m_ui->ctl1194->clear();
    // Names are added in function order, so an index in the box is the function number itself.
    for (const std::string& name : g_FunctionNames)
        m_ui->ctl1194->addItem(platform::ToQString(name));
    // Setting the index by code does not send activated, so OnSelChangeFunction does not run here.
    m_ui->ctl1194->setCurrentIndex(iKyrFunction);
}

std::string CAutoReportDlg::InputFolder() const {
    return QStringToPath(m_ui->ctl1046->text());
}

std::string CAutoReportDlg::OutputFile() const {
    return QStringToPath(m_ui->ctl1154->text());
}

// The choice goes into the shared function at once, so that OnBrowseInput filters by it; the other
// settings wait for accept. A negative index changes nothing.
void CAutoReportDlg::OnSelChangeFunction(int index) {
    if (index >= 0)
        iKyrFunction = index;
}

// A folder is chosen by picking a file in it: only the directory part of the answer is kept. A
// cancelled dialog returns no value and leaves the edit as it was.
void CAutoReportDlg::OnBrowseInput() {
    platform::FileDialogRequest request;
    request.title = "Select KYR Data File Directory...";
    const std::string letter =
        iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? g_FunctionLetters[iKyrFunction] : "G";
    // The filter is pairs of description and pattern split by "|" and closed by "||". Letter G,
    // also the fallback for a function out of range, gives "KYR Data Files (*.DTG)|*.DTG|" and
    // then the pair for all files.
    request.filter = "KYR Data Files (*.DT" + letter + ")|*.DT" + letter + "|All Files (*.*)|*.*||";
    // The start is a file path, as in OnBrowseOutput, so "-" stands in the place of a file name
    // after the folder.
    request.start = InputFolder() + "-";
    if (const auto chosen = platform::GetFileDialogs().ChooseFile(request))
        m_ui->ctl1046->setText(PathToQString(GetDirectoryPart(*chosen)));
}

void CAutoReportDlg::OnBrowseOutput() {
    platform::FileDialogRequest request;
    request.save = true;
    request.title = "Select Report File...";
    request.filter = "Report Files (*.TXT)|*.TXT|All Files (*.*)|*.*||";
    // Starts at the path now in the edit, so a typed name is offered again.
    request.start = OutputFile();
    if (const auto chosen = platform::GetFileDialogs().ChooseFile(request))
        m_ui->ctl1154->setText(PathToQString(*chosen));
}

void CAutoReportDlg::accept() {
    // The three numbers are checked before anything is stored. If one is refused, the dialog stays
    // open and the globals keep their old values.
    if (!forms::ui::TakeNumbers({{m_ui->ctl1086, {"First figure #", {}}},
                                 {m_ui->ctl1075, {"Latitude", {}}},
                                 {m_ui->ctl1076, {"Longitude", {}}}}))
        return;
    // This changes the data folder for the program, not just for the report, and the next
    // OnInitDialog starts from it.
    SetUserDataDir(InputFolder());
    g_AutoReport.options.file = OutputFile();
    // A group without a checked button keeps its default.
    g_AutoReport.options.kind = m_ui->ctl1180->isChecked() ? 1 : m_ui->ctl1181->isChecked() ? 2 : 0;
    // With neither button of the pair checked the result is 1, and the same goes for the
    // description below.
    g_AutoReport.options.sortByDate = m_ui->ctl1323->isChecked() ? 0 : 1;
    g_AutoReport.options.report.description = m_ui->ctl1325->isChecked() ? 0 : 1;
    g_AutoReport.options.report.appendix = platform::FromQString(m_ui->ctl1007->text());
    // Converted to a whole number on the way in, so the next opening shows the stored value and
    // not the text as typed. Latitude and longitude are treated alike.
    g_AutoReport.options.report.firstFigure =
        common::TruncatedWholeNumber(forms::ui::EditNumber(m_ui->ctl1086));
    g_AutoReport.options.report.latitude = common::TruncatedWholeNumber(forms::ui::EditNumber(m_ui->ctl1075));
    g_AutoReport.options.report.longitude =
        common::TruncatedWholeNumber(forms::ui::EditNumber(m_ui->ctl1076));
    // Check boxes are stored as 1 or 0, while OnInitDialog takes any value other than 0 as
    // checked.
    g_AutoReport.han4Window = m_ui->ctl1366->isChecked() ? 1 : 0;
    g_AutoReport.options.report.includeMeasurements = m_ui->ctl1367->isChecked() ? 1 : 0;
    g_AutoReport.options.report.voscCopy = m_ui->ctl1368->isChecked() ? 1 : 0;
    g_AutoReport.options.report.milliOhms = m_ui->ctl1369->isChecked() ? 1 : 0;
    g_AutoReport.options.report.includeAdmittance = m_ui->ctl1370->isChecked() ? 1 : 0;
    // An empty box has index -1, which must not replace the function, as it is used to index the
    // function tables.
    if (m_ui->ctl1194->currentIndex() >= 0)
        iKyrFunction = m_ui->ctl1194->currentIndex();
    // The base call comes last, so the settings are complete when exec returns Accepted.
    QDialog::accept();
}
