// The auto report: its case list, its worker over two cases measured against the unit emulator,
// its failures and stop, and its dialog.

#include "app/autoreport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "analysis/kyranal.h"
#include "app/autoreportflags.h"
#include "app/documenthost.h"
#include "app/kyrdoc.h"
#include "app/ui/cautoreportdlg.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/folders.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"
#include "instrument/measurementhooks.h"
#include "platform/testing/recordingfiledialogs.h"
#include "platform/testing/scopedservice.h"
#include "tests/app/casetesthelpers.h"
#include "tests/app/nowindows.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tests/platform/qtapplication.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using commontest::ReadBytes;
using commontest::WriteBytes;

// Builds the smallest case file these tests need to have a case listed. The time is fixed at
// 08:00:00, so the date argument alone decides the place in date order.
std::string CaseText(const char* title, const char* date) {
    return std::string("KYR_STANDARD_DATA_FILE_V98\r\nTITLE ") + title + "\r\nUNIT_ID 3001\r\nDATE " + date +
           " 08:00:00\r\nEND\r\n";
}

// The report code works on globals: its flags, the installed writers, the case list, and the busy
// and stop flags. The fixture resets the flags before each test and points the user data folder at
// a fresh temporary folder, which is where CollectAutoReportCases finds the cases.
class AutoReportTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        InitAppDefaults();
        ResetAutoReportFlags();
        g_bBusy = 0;
        g_bStopRequested = 0;
        SetUserDataDir(m_folder.Path().string());
    }
    // Undoes this fixture's own settings first and leaves the base class for last, the reverse of
    // SetUp. Replacing the writers matters because their lambdas may refer to local variables of
    // the finished test.
    void TearDown() override {
        InstallAutoReportWriters({});
        ResetAutoReportFlags();
        SetUserDataDir("");
        LinkTest::TearDown();
    }
    /// Writers that record the cases and open/play nothing.
    void InstallRecordingWriters(std::vector<std::string>& opened, bool openFails = false) {
        // The vector is captured by reference and has to outlive every run that uses these
        // writers; openFails is copied. The worker takes 1 as opened and 0 as failed.
        AutoReportWriters writers;
        writers.openCase = [&opened, openFails](KYRDoc&, const std::string& path) {
            opened.push_back(path);
            return openFails ? 0 : 1;
        };
        // Reports success without touching the document, so header-only case files are enough for
        // these runs.
        writers.playBack = [](KYRDoc&) { return 1; };
        InstallAutoReportWriters(writers);
    }
    commontest::TempFolder m_folder{"autoreport"};
};

TEST_F(AutoReportTest, TwoMeasuredCasesGiveTwoRowsInDateOrder) {
    StartUnit(3001);
    {
        // The block ends the session before the report starts, so the report works from the files
        // written here and not from the session's data.
        kyracquire::AcquireSession session;
        ASSERT_TRUE(session.Connect(m_unit->Path(), 0.1)) << session.Error();
        // BETA is measured before ALPHA, which makes date order the opposite of name order. A list
        // sorted by name would put ALPHA first and fail below.
        for (const char* name : {"BETA", "ALPHA"}) {
            ASSERT_TRUE(session.NewCase(m_folder.File(name), 0));
            KyrDaq& daq = session.Daq();
            daq.NITER_MEAS = 1;
            daq.NITER_CAL = 1;
            daq.TITLE = std::string("Site ") + name;
            ASSERT_TRUE(session.Measure()) << daq.sRunErrorText;
            ASSERT_EQ(daq.WriteFileDT(daq.sFileDT), 1);
        }
    }
    iKyrFunction = 0;
    g_AutoReport.options.sortByDate = 1;
    ASSERT_TRUE(CollectAutoReportCases());
    ASSERT_EQ(g_AutoReportCases.size(), 2u);
    EXPECT_EQ(g_AutoReportCases[0].name, "BETA");  // measured first

    // Each case is opened and played back into the document; the row is asked of that case with
    // its number handed to the analysis.
    std::vector<int> numbers;
    // Only summaryRow is replaced. Opening and playback are left to the worker, and the title
    // check inside the lambda shows that the document really holds the case being reported.
    AutoReportWriters writers;
    writers.summaryRow = [&numbers](KYRDoc& document, const AutoReportCase& reportCase) {
        // The number is firstFigure plus the position in the run: with 5 as the first figure the
        // two cases get 5 and 6.
        numbers.push_back(document.pKyrAnal->iFigureNumber);
        EXPECT_EQ(document.pKyrDaq->TITLE, reportCase.header->description);
        // The rows flag is up while a row is being written and must be back at 0 after the run.
        EXPECT_EQ(g_AutoReport.rows, 1);
        return std::to_string(reportCase.caseNumber) + "\t" + document.pKyrDaq->TITLE + "\t\n";
    };
    InstallAutoReportWriters(writers);
    g_AutoReport.options.report.firstFigure = 5;
    g_AutoReport.options.file = m_folder.File("KyrReport.txt");
    // Old content is planted so that the check on the start of the file proves the report replaces
    // it and does not append to it.
    WriteBytes(g_AutoReport.options.file, "an older report");
    winkyr_test::NoWindowsHost host;
    KYRDoc document(host);
    platform::testing::ScopedService<AcceptingForms> forms;  // the playback's quality reports
    // The second argument picks the kind of report: 0 asks for summary rows, 1 for figures and 2
    // for the location table.
    RunAutoReportWorker(document, 0);
    EXPECT_EQ(numbers, (std::vector<int>{5, 6}));
    EXPECT_EQ(document.pKyrAnal->fAutoReport, nullptr);

    const std::string report = ReadBytes(g_AutoReport.options.file);
    // rfind with position 0 tests whether the text starts with the row. The next check looks for
    // "\r\n" although the writer returned "\n", so the line ends are converted on the way to the
    // file.
    EXPECT_EQ(report.rfind("5\tSite BETA\t", 0), 0u) << report;
    EXPECT_NE(report.find("\r\n6\tSite ALPHA\t"), std::string::npos) << report;
    EXPECT_EQ(g_AutoReport.rows, 0);
    EXPECT_EQ(g_bBusy, 0);
    const auto statuses = m_ui->StatusTexts();
    ASSERT_FALSE(statuses.empty());
    bool shown = false;
    // Compares just the beginning of each status text, and accepts it anywhere in the list,
    // because other texts may come before or after it.
    for (const auto& status : statuses)
        shown = shown || status.text.rfind("Runing case #2 of 2, File: ALPHA (Site ALPHA)", 0) == 0;
    EXPECT_TRUE(shown);
}

TEST_F(AutoReportTest, SortsByNameWhenAskedAndFindsNothingInAnEmptyFolder) {
    iKyrFunction = 0;
    EXPECT_FALSE(CollectAutoReportCases());
    WriteBytes(m_folder.File("b.DTG"), CaseText("b", "01/01/2020"));
    // A has the later date, so date order would give b first. C.DTS belongs to another function
    // and is not collected while iKyrFunction is 0, which leaves two cases out of three.
    WriteBytes(m_folder.File("A.DTG"), CaseText("a", "01/01/2021"));
    WriteBytes(m_folder.File("C.DTS"), CaseText("c", "01/01/2019"));
    g_AutoReport.options.sortByDate = 0;
    ASSERT_TRUE(CollectAutoReportCases());
    ASSERT_EQ(g_AutoReportCases.size(), 2u);
    EXPECT_EQ(g_AutoReportCases[0].name, "A");
    EXPECT_EQ(g_CaseSortColumn, 0);
    // The index passed in counts from 0, the number shown from 1.
    EXPECT_EQ(AutoReportStatusText(0, 2, g_AutoReportCases[0]), "Runing case #1 of 2, File: A (a)");
}

TEST_F(AutoReportTest, UnopenableCasesCountAndAStopEndsAfterTheCurrentCase) {
    for (const char* name : {"A", "B", "C"})
        WriteBytes(m_folder.File(std::string(name) + ".DTG"), CaseText(name, "01/01/2020"));
    iKyrFunction = 0;
    g_AutoReport.options.sortByDate = 0;
    ASSERT_TRUE(CollectAutoReportCases());
    std::vector<std::string> opened;
    AutoReportWriters writers;
    // The path is recorded before the size is tested, so a size of 1 means the first call, case A.
    writers.openCase = [&opened](KYRDoc&, const std::string& path) {
        opened.push_back(path);
        return opened.size() == 1 ? 0 : 1;  // the first case cannot be opened
    };
    writers.playBack = [](KYRDoc&) {
        g_bStopRequested = 1;  // the user presses STOP during the second case
        return 1;
    };
    InstallAutoReportWriters(writers);
    g_AutoReport.options.file = m_folder.File("report.txt");
    g_AutoReport.options.report.firstFigure = 1;
    g_AutoReport.options.report.description = 0;
    writers.summaryRow = [](KYRDoc&, const AutoReportCase& reportCase) {
        return std::to_string(reportCase.caseNumber) + "\t" + reportCase.header->name + "\n";
    };
    // Installed again now that the set also holds summaryRow.
    InstallAutoReportWriters(writers);
    winkyr_test::NoWindowsHost host;
    KYRDoc document(host);
    int redraws = 0;
    // Starts from the hooks already installed and changes one, so the others go on working during
    // the run.
    MeasurementHooks hooks = GetMeasurementHooks();
    hooks.redrawCaseViews = [&redraws](KyrDaq&) { ++redraws; };
    InstallMeasurementHooks(hooks);
    RunAutoReportWorker(document, 0);
    EXPECT_EQ(redraws, 1) << "the views show the last case as the run left it, not half drawn";
    // A failed to open and B raised the stop, yet B is still finished; C is never opened. A uses
    // up number 1 although it gives no row, so B is numbered 2.
    EXPECT_EQ(opened.size(), 2u);
    // Only the second case gave a row, numbered as the second case of the run.
    EXPECT_EQ(ReadBytes(m_folder.File("report.txt")), "2\tB\r\n");
    // The flag is still set after the run and is process-wide, so it is lowered here.
    g_bStopRequested = 0;
}

TEST_F(AutoReportTest, AReportFileThatCannotBeCreatedIsNamedAndNothingRuns) {
    WriteBytes(m_folder.File("A.DTG"), CaseText("a", "01/01/2020"));
    iKyrFunction = 0;
    ASSERT_TRUE(CollectAutoReportCases());
    std::vector<std::string> opened;
    InstallRecordingWriters(opened);
    // The folder "missing" does not exist, so creating the file fails.
    g_AutoReport.options.file = m_folder.File("missing/report.txt");
    winkyr_test::NoWindowsHost host;
    KYRDoc document(host);
    RunAutoReportWorker(document, 2);
    // No case was opened, which shows that the report file is created before the first case is
    // touched. The flags checked below must be down on this early way out too.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(m_ui->Messages().back().text, "Cannot Create File " + g_AutoReport.options.file);
    EXPECT_EQ(g_AutoReport.locations, 0);
    EXPECT_EQ(g_bBusy, 0);
}

TEST_F(AutoReportTest, LocationTableHasItsHeadingOnceAndFiguresWriteNoFile) {
    for (const char* name : {"A", "B"})
        WriteBytes(m_folder.File(std::string(name) + ".DTG"), CaseText(name, "01/01/2020"));
    iKyrFunction = 0;
    g_AutoReport.options.sortByDate = 0;
    ASSERT_TRUE(CollectAutoReportCases());
    std::vector<std::string> opened;
    InstallRecordingWriters(opened);
    // Takes the recording writers back and adds to them, so openCase and playBack stay as
    // installed above.
    AutoReportWriters writers = GetAutoReportWriters();
    // The flag is true for the first record of the run alone; a heading written without testing it
    // would be repeated for each case.
    writers.locationRecord = [](KYRDoc&, const AutoReportCase& reportCase, bool first) {
        return std::string(first ? "DATA_TITLES\n" : "") + "CASE " + reportCase.header->name + "\n\tEND\n";
    };
    InstallAutoReportWriters(writers);
    g_AutoReport.options.file = m_folder.File("loc.txt");
    winkyr_test::NoWindowsHost host;
    KYRDoc document(host);
    RunAutoReportWorker(document, 2);
    EXPECT_EQ(ReadBytes(g_AutoReport.options.file), "DATA_TITLES\r\nCASE A\r\n\tEND\r\nCASE B\r\n\tEND\r\n");

    g_AutoReport.options.file = m_folder.File("none.txt");
    RunAutoReportWorker(document, 1);
    // Two cases in each of two runs. The figures run opens its cases like the others but creates
    // no file.
    EXPECT_EQ(opened.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(g_AutoReport.options.file));
}

TEST_F(AutoReportTest, DialogResetsTheOutputFileAndStoresItsFieldsOnCreate) {
    // Qt needs an application object before any widget is constructed.
    winkyr_test::TestApplication();
    platform::testing::ScopedService<platform::testing::RecordingFileDialogs> files;
    iKyrFunction = 3;
    const std::string folder = GetUserDataDir();
    {
        CAutoReportDlg dialog;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.OutputFile(), folder + "KyrReport.txt");
        // One answer is queued for two browse calls, so the second call finds none and counts as
        // cancelled.
        files->QueueAnswer(m_folder.File("other.txt"));
        dialog.OnBrowseOutput();
        EXPECT_EQ(dialog.OutputFile(), m_folder.File("other.txt"));
        dialog.OnBrowseOutput();  // cancelled: the path stays
        EXPECT_EQ(dialog.OutputFile(), m_folder.File("other.txt"));
        // No kind checked: the summary stays the default.
        for (auto* radio : dialog.findChildren<QRadioButton*>())
            radio->setAutoExclusive(false), radio->setChecked(false);
        dialog.findChild<QCheckBox*>("ctl1369")->setChecked(false);
        // A number typed with a slip is refused by name, and nothing is stored.
        dialog.findChild<QLineEdit*>("ctl1086")->setText("7th");
        dialog.accept();
        EXPECT_EQ(m_ui->Messages().back().text, "ERROR: First figure # must be a number (\"7th\")");
        // The path typed earlier was valid, but one bad field must keep all the others from being
        // stored, so the fields are checked before the options change.
        EXPECT_NE(g_AutoReport.options.file, m_folder.File("other.txt"));
        dialog.findChild<QLineEdit*>("ctl1086")->setText("7");
        dialog.accept();
        EXPECT_EQ(g_AutoReport.options.file, m_folder.File("other.txt"));
        EXPECT_EQ(g_AutoReport.options.kind, 0);
        EXPECT_EQ(g_AutoReport.options.sortByDate, 1);
        EXPECT_EQ(g_AutoReport.options.report.description, 1);
        EXPECT_EQ(g_AutoReport.options.report.firstFigure, 7);
        EXPECT_EQ(g_AutoReport.options.report.milliOhms, 0);
        // The function was set to 3 above, and accepting the dialog must leave it alone.
        EXPECT_EQ(iKyrFunction, 3);
    }
    // The stored options still name other.txt at this point, yet a new dialog starts from the
    // default path again.
    CAutoReportDlg again;
    again.OnInitDialog();
    EXPECT_EQ(again.OutputFile(), folder + "KyrReport.txt");
}

}  // namespace
