/*
 * Runs a case document through its life without a window: creation and cross-linking, the
 * measurement and analysis hooks, saving, reopening, copying under a new name and closing.
 * FakeHost stands in for the window layer and SaveAsRunner for the user at the Save As form, and
 * both record what the document asks of them. The fixture gives a test its own folder, scripted
 * case forms and recorded messages. Many switches are process globals (iKyrFunction, iKyrComType,
 * the busy, stop and pause flags), so a test sets the ones it depends on before acting.
 */
#include "app/kyrdoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "app/caseview.h"
#include "app/doceditorhost.h"
#include "app/documenthost.h"
#include "app/docview3dhost.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/folders.h"
#include "common/functiontables.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/formrunner.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/casehooks.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/measurementhooks.h"
#include "platform/api/services.h"
#include "platform/testing/recordingfiledialogs.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "soil/csoil.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

namespace fs = std::filesystem;
using platform::MessageResult;

/// The window layer as the document sees it: views are plain CaseView objects, closing records.
class FakeHost final : public DocumentHost {
public:
    void ConfirmKeepOtherCases() override { ++confirms; }
    // The host keeps ownership; the document gets plain pointers in the order the views were
    // opened, which is the order their stored records are matched by in the reopening test.
    std::vector<CaseView*> CaseViews(const KYRDoc&) override {
        std::vector<CaseView*> out;
        for (auto& view : views)
            out.push_back(view.get());
        return out;
    }
    // Adds a default view at the end, so a document that restores its views finds the new one last
    // in CaseViews.
    void OpenCaseView(KYRDoc&) override { views.push_back(std::make_unique<CaseView>()); }
    void TileChildWindows() override { ++tiles; }
    void HoldEmptyCaseViews(KYRDoc&) override { ++held; }
    void SendToViews(KYRDoc&, const void*, int code, int value) override { sent.push_back({code, value}); }
    void RefreshView(CaseView&) override { ++refreshed; }
    // The view is recorded before onCopy runs, so the callback can look at the state of things at
    // the moment of the copy, such as how many messages have been shown so far.
    void CopyViewPlot(CaseView& view) override {
        copied.push_back(&view);
        if (onCopy)
            onCopy();
    }
    // Closing destroys the document if the host owns it, while the document's own member function
    // is still on the call stack; that function must not touch its object after this returns. A
    // document that lives on a test's stack is recorded and left alone.
    void CloseDocument(KYRDoc& document) override {
        closed.push_back(&document);
        if (owned.get() == &document)
            owned.reset();
    }
    int DocumentCount() override { return documents; }
    void AddToRecentFiles(const std::string& path) override { recent.push_back(path); }
    void SetToolbars(int main, int second) override { toolbars.push_back({main, second}); }
    // An empty result is what a user who cancels the file choice would give.
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }

    int confirms = 0;
    int tiles = 0;
    int held = 0;
    int refreshed = 0;
    // One document is the default, so closing it counts as closing the last; a test that wants
    // another one open raises this.
    int documents = 1;
    std::vector<std::unique_ptr<CaseView>> views;
    std::vector<CaseView*> copied;
    std::function<void()> onCopy;
    std::vector<std::pair<int, int>> sent;
    std::vector<KYRDoc*> closed;
    std::vector<std::string> recent;
    std::vector<std::pair<int, int>> toolbars;
    // Declared last and therefore destroyed first: a document still owned at the end goes while
    // the host's other lists exist.
    std::unique_ptr<KYRDoc> owned;
};

/// Answers the Save As form: remembers the proposed name, enters the wanted one, presses OK.
class SaveAsRunner final : public forms::FormRunner {
public:
    // Acts as the user and returns at once, with no window involved. The proposal must be read
    // before the name is overwritten, since both use edit box 0.
    int RunModal(CxDialog& form) override {
        proposed = form.EditBox(0)->GetText();
        // An empty name leaves the proposal standing, which is how the next-file test accepts
        // CASE02 unchanged.
        if (!name.empty())
            form.EditBox(0)->SetText(name);
        form.EditBox(2)->SetText("Copied title");
        // 1 is the result of a form closed with OK; the caller goes on to write the case.
        return 1;
    }
    // The form arrives with its ownership and is destroyed on return, so nothing modeless outlives
    // the call.
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
    std::string proposed;
    std::string name;
};

// Fixture for the document tests: a fresh data folder named after the running test, case forms
// that accept without asking, and a recorder in place of message boxes. A test that needs other
// case forms installs its own hooks over these.
class KyrDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Defaults come first, so that the folder and hooks set below, and the globals a test sets
        // later, are not overwritten by them.
        InitAppDefaults();
        m_folder = fs::path(std::getenv("XDG_DATA_HOME")).parent_path() / "cases" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would let the checks for written files pass without
        // anything having been written.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The closing slash matters: file names are appended to this folder directly, as in
        // GetUserDataDir() + "SITE1.BMP".
        SetUserDataDir(m_folder.string() + "/");
        // The new-case forms: the case is named CASE01 and the set-up accepted as it stands.
        InstallCaseHooks({[](KyrDaq& daq) {
                              daq.sCaseName = "CASE01";
                              return 1;
                          },
                          [](KyrDaq&) { return 1; },
                          {},
                          {}});
    }
    // Hooks, the data folder and the flags are global to the process, and some tests end with them
    // set (the stop test leaves a stop request, the closing test a busy flag), so they are put
    // back here even when an ASSERT ended the test early.
    void TearDown() override {
        InstallCaseHooks({});
        SetUserDataDir({});
        g_bBusy = 0;
        g_bStopRequested = 0;
        g_bPauseRequested = 0;
    }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    fs::path m_folder;
    // As a member it is in place from before SetUp until after TearDown, so messages raised
    // anywhere in the test are caught.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
};

// The links are checked in both directions where there are two, because the parts reach each other
// through these raw pointers rather than through the document.
TEST_F(KyrDocTest, CreatesAndCrossLinksItsFiveCaseObjects) {
    FakeHost host;
    KYRDoc doc(host);
    EXPECT_EQ(doc.pKyrDaq->pDoc, &doc);
    EXPECT_EQ(doc.pKyrDaq->pAnal, doc.pKyrAnal);
    EXPECT_NE(doc.pKyrDaq->pSlvr, nullptr);
    EXPECT_EQ(doc.pKyrDaq->pM139Data, doc.pM139Data);
    EXPECT_EQ(doc.pKyrDaq->pProbeElements, doc.pM139Data);
    EXPECT_EQ(doc.pKyrAnal->pSoil, doc.pSoil);
    EXPECT_EQ(doc.pKyrAnal->pKyrDaq, doc.pKyrDaq);
    EXPECT_EQ(doc.pKyrAnal->pM139Slvr, doc.pM139Slvr);
    EXPECT_EQ(doc.pKyrAnal->pM139Data, doc.pM139Data);
    EXPECT_EQ(doc.pKyrAnal->pDoc, &doc);
    EXPECT_EQ(SolverState(*doc.pM139Slvr).pAnal, doc.pKyrAnal);
    EXPECT_EQ(doc.pM139Data->pM139Slvr, doc.pM139Slvr);
    EXPECT_EQ(SolverState(*doc.pM139Slvr).pM139Data, doc.pM139Data);
    EXPECT_EQ(SolverState(*doc.pM139Slvr).pDaq, doc.pKyrDaq);
    EXPECT_EQ(SolverState(*doc.pM139Slvr).bCaseSolver, 1);
    doc.pKyrAnal->dBaseFreq = 50.0;
    EXPECT_EQ(doc.pM139Slvr->AnalysisFrequency(), 50.0) << "the solver analyses at the case's base frequency";
    // Title and path are changed after construction, so the ground model's callbacks pass only if
    // they read the acquisition object when called instead of keeping a copy.
    doc.pKyrDaq->TITLE = "Yard";
    doc.pKyrDaq->sCaseBasePath = "/data/case07";
    ASSERT_TRUE(doc.pM139Data->CaseTitle && doc.pM139Data->CaseBasePath);
    EXPECT_EQ(doc.pM139Data->CaseTitle(), "Yard");
    EXPECT_EQ(doc.pM139Data->CaseBasePath(), "/data/case07");
    EXPECT_EQ(doc.pSoil->pM139Data, doc.pM139Data);
    EXPECT_EQ(doc.pSoil->iSoilDataCode, 5);
    EXPECT_TRUE(doc.pSoil->hooks.ShowInterpretationReport) << "a completed run opens its report";
    ASSERT_TRUE(doc.pSoil->hooks.CaseTitle);
    EXPECT_EQ(doc.pSoil->hooks.CaseTitle(), doc.GetCaseTitle());
    ASSERT_TRUE(doc.pSoil->hooks.ChooseSrdFile);
    platform::testing::ScopedService<platform::testing::RecordingFileDialogs> dialogs;
    // One answer is queued for two requests, so the second request comes back empty, as if
    // cancelled. The argument true leads to the export dialog with its overwrite question.
    dialogs->QueueAnswer("/data/site.srd");
    EXPECT_EQ(doc.pSoil->hooks.ChooseSrdFile(true), "/data/site.srd");
    EXPECT_FALSE(doc.pSoil->hooks.ChooseSrdFile(false).has_value());
    ASSERT_EQ(dialogs->Requests().size(), 2u);
    EXPECT_EQ(dialogs->Requests()[0].title, "Export Soil Resistivity Data to a File");
    EXPECT_TRUE(dialogs->Requests()[0].confirmOverwrite);
    EXPECT_EQ(dialogs->Requests()[1].filter, "Soil Measurement Data Files|*.srd|All Files|*.*||");
    EXPECT_EQ(doc.GetSolver(), doc.pM139Slvr);
    EXPECT_EQ(GetDocKyrDaq(nullptr), nullptr);
    RedrawCaseViews(nullptr);  // nothing for no document
    RedrawCaseViews(&doc);
    doc.pM139Slvr->Hooks().BroadcastToViews(2, 0);  // the solver reaches the views through the document
    // The pair (5, 0) comes from RedrawCaseViews(&doc) and (2, 0) from the solver's broadcast; the
    // call without a document adds nothing.
    EXPECT_EQ(host.sent, (std::vector<std::pair<int, int>>{{5, 0}, {2, 0}}));

    // The ground model's changes mark the case modified; the views hear them from the model they
    // observe, typed, so the document passes no message for them.
    RegisterElementClasses();
    // An unmodified start is needed here, or the flag checked at the end would prove nothing about
    // the commit.
    ASSERT_FALSE(doc.IsModified());
    const std::size_t sent = host.sent.size();
    {
        // The inner block ends the commit's life before the checks below look at the document.
        GroundCommit commit(*doc.pM139Data);
        commit.Add(CreateElement(13, doc.pM139Data));
        commit.Push("Add");
    }
    EXPECT_EQ(host.sent.size(), sent);
    EXPECT_TRUE(doc.IsModified());
}

// Runs end with the analysis of their own document, and the acquisition and the analysis repaint
// that document's views; the hooks go again at exit.
TEST_F(KyrDocTest, RunsAnalyseAndRepaintTheirOwnDocument) {
    FakeHost host;
    KYRDoc doc(host);
    InstallDocumentHooks();
    // Both sets of hooks are taken by value, so these copies stay callable after
    // RemoveDocumentHooks; the checks after the removal therefore fetch the hooks again.
    const MeasurementHooks measurement = GetMeasurementHooks();
    const AnalysisHooks analysis = GetAnalysisHooks();
    ASSERT_TRUE(measurement.runAnalysis && measurement.redrawCaseViews && analysis.redrawCaseViews &&
                analysis.storeSoilData && analysis.soilCaseCount && measurement.storeOpenCaseResults &&
                measurement.runCombinedAnalysis && measurement.showFinalReport);
    const MeasurementModelSteps& steps = doc.pKyrAnal->ModelSteps();
    ASSERT_TRUE(steps.measurementModel && steps.measurementModelSimple && steps.groundSegmentation &&
                steps.computeProbeGeometry && steps.groundSystemSize && steps.groupAdmittances)
        << "the analysis set-ups reach the document's solver";
    EXPECT_EQ(steps.groundSystemSize(*doc.pM139Slvr), 0.0) << "an empty ground model has no size";
    iKyrFunction = 9;  // the oscilloscope's analysis has nothing to estimate
    EXPECT_EQ(measurement.runAnalysis(*doc.pKyrDaq), 1);
    // An acquisition object made on its own has no document behind it. The hooks must notice that
    // and answer 0 instead of following an unset pointer.
    KyrDaq orphan;
    EXPECT_EQ(measurement.runAnalysis(orphan), 0) << "no document, no analysis";
    EXPECT_EQ(measurement.storeOpenCaseResults(orphan, 0), 0);
    EXPECT_EQ(measurement.runCombinedAnalysis(orphan), 0);
    measurement.redrawCaseViews(*doc.pKyrDaq);
    analysis.redrawCaseViews(*doc.pKyrAnal);
    measurement.redrawCaseViews(orphan);
    // Two entries for three repaint calls: one from the acquisition and one from the analysis of
    // this document, none from the orphan.
    EXPECT_EQ(host.sent, (std::vector<std::pair<int, int>>{{5, 0}, {5, 0}}));
    RemoveDocumentHooks();
    EXPECT_FALSE(GetMeasurementHooks().runAnalysis);
    EXPECT_FALSE(GetAnalysisHooks().redrawCaseViews);
    EXPECT_FALSE(GetAnalysisHooks().storeSoilData);
    EXPECT_FALSE(GetMeasurementHooks().runCombinedAnalysis);
    EXPECT_TRUE(doc.pKyrAnal->ModelSteps().measurementModel) << "the solver's steps are the analysis's own";
    // Function 9 would otherwise stay selected for whichever test runs next in this process.
    iKyrFunction = 0;
}

// The auto report's oscilloscope figures copy each case view's plot and name it through the
// document's hook, one plot at a time.
TEST_F(KyrDocTest, ShowsTheTitleOfEveryCaseView) {
    FakeHost host;
    KYRDoc doc(host);
    doc.SetTitle("SITE1");
    host.OpenCaseView(doc);
    host.OpenCaseView(doc);
    // The last entry of the quantity table stands for no second quantity, so the first view's
    // title has a single name while the second view's joins two with a plus sign.
    const int none = g_PlotQuantityCount - 1;
    host.views[0]->firstQuantity = 0;
    host.views[0]->secondQuantity = none;
    host.views[1]->firstQuantity = 1;
    host.views[1]->secondQuantity = 2;
    InstallDocumentHooks();
    const AnalysisHooks analysis = GetAnalysisHooks();
    ASSERT_TRUE(analysis.showViewTitles);
    std::vector<std::size_t> messagesAtCopy;
    // Notes how many titles have been shown at each copy. The result {0, 1} means copy, title,
    // copy, title; copying both plots before showing any title would give {0, 0}.
    host.onCopy = [&] { messagesAtCopy.push_back(m_ui->Messages().size()); };
    analysis.showViewTitles(*doc.pKyrAnal);
    EXPECT_EQ(host.copied, (std::vector<CaseView*>{host.views[0].get(), host.views[1].get()}));
    EXPECT_EQ(messagesAtCopy, (std::vector<std::size_t>{0, 1})) << "each plot is copied after the last title";
    ASSERT_EQ(m_ui->Messages().size(), 2u);
    EXPECT_EQ(m_ui->Messages()[0].text, "SITE1 - " + g_PlotQuantityNames[0]);
    EXPECT_EQ(m_ui->Messages()[1].text, "SITE1 - " + g_PlotQuantityNames[1] + " + " + g_PlotQuantityNames[2]);
    EXPECT_EQ(m_ui->Messages()[1].buttons, platform::MessageButtons::Ok);
    // Without a document there are no views to go through, and the message count below must stay
    // at 2.
    CopyCaseViewPlots(nullptr);
    KyrAnal orphan;
    analysis.showViewTitles(orphan);
    EXPECT_EQ(m_ui->Messages().size(), 2u) << "nothing without a document";
    RemoveDocumentHooks();
    EXPECT_FALSE(GetAnalysisHooks().showViewTitles);
}

TEST_F(KyrDocTest, NoNewCaseWithoutALink) {
    FakeHost host;
    KYRDoc doc(host);
    // Link type 0 means communications are disabled, which must stop a new case before any form or
    // question appears.
    iKyrComType = 0;
    EXPECT_FALSE(doc.OnNewDocument());
    // Set back ahead of the ASSERT, which leaves the test on failure and would keep the link
    // disabled for later tests.
    iKyrComType = 1;
    ASSERT_EQ(m_ui->Messages().size(), 1u);
    EXPECT_EQ(m_ui->Messages()[0].text, "KYR communications are disabled!");
    // The refusal comes before the question about the other open cases, so the user is not asked
    // in vain.
    EXPECT_EQ(host.confirms, 0);
}

TEST_F(KyrDocTest, ClosingAskesAboutChangesAndRefusesWhileBusy) {
    FakeHost host;
    KYRDoc doc(host);
    EXPECT_TRUE(doc.SaveModified()) << "nothing to lose";
    doc.SetModifiedFlag(true);
    // One answer is scripted before each call that has to ask. No keeps the document open and Yes
    // lets the changes go; the flag is still set after the first call, so the second one asks
    // again.
    m_ui->ScriptAnswer(MessageResult::No);
    EXPECT_FALSE(doc.SaveModified());
    m_ui->ScriptAnswer(MessageResult::Yes);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(m_ui->Messages()[0].text, "Acquired data and/or changes have not been saved!\r\nExit anyway ?");
    // With the changes flag cleared, the busy flag alone can be the reason for the refusal that
    // follows.
    doc.SetModifiedFlag(false);
    g_bBusy = 1;
    EXPECT_FALSE(doc.SaveModified()) << "a running measurement keeps even an unchanged case open";
    EXPECT_EQ(m_ui->Messages().back().text, "Processing...\r\n\r\nPlease click on Stop button to terminate");
}

TEST_F(KyrDocTest, StopAndPauseButtons) {
    FakeHost host;
    KYRDoc doc(host);
    doc.OnPause();
    EXPECT_EQ(g_bPauseRequested.load(), 1);
    doc.OnPause();
    EXPECT_EQ(g_bPauseRequested.load(), 0) << "pressed twice";
    // The third press sets the pause request again, so that the Stop below has something to
    // withdraw; a stop must clear a pending pause as well as set its own flag.
    doc.OnPause();
    doc.OnStop();
    EXPECT_EQ(g_bPauseRequested.load(), 0);
    EXPECT_EQ(g_bStopRequested.load(), 1);
}

TEST_F(KyrDocTest, ClosingTheLastDocumentRestoresTheFrameToolbar) {
    FakeHost host;
    // The host reports the count while the closing document is still included: 2 means another
    // remains, 1 means this is the last.
    host.documents = 2;
    KYRDoc first(host);
    first.OnCloseDocument();
    EXPECT_TRUE(host.toolbars.empty()) << "one of two documents";
    host.documents = 1;
    host.owned = std::make_unique<KYRDoc>(host);
    // The document is gone when this returns, so the checks after it look at the host alone.
    host.owned->OnCloseDocument();  // the host destroys it
    EXPECT_EQ(host.toolbars, (std::vector<std::pair<int, int>>{{522, 0}}));
}

// Three documents take turns on one case: the first creates and saves it, the second opens it
// without measured data, the third opens it with a raw data file present. Every document has its
// own host, so the views and counts of one do not mix with another's.
TEST_F(KyrDocTest, NewCaseSavedAndOpenedAgainKeepsItsTitleAndViews) {
    FakeHost host;
    host.views.push_back(std::make_unique<CaseView>());
    KYRDoc doc(host);
    // The function chooses the last letter of the file extensions: 1 gives CASE01.DTS here, while
    // 0 gives the .DTG names in the tests further down.
    iKyrFunction = 1;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(host.confirms, 1);
    EXPECT_EQ(doc.GetCaseName(), "CASE01");
    doc.pKyrDaq->TITLE = "Substation north, grid";
    host.views.push_back(std::make_unique<CaseView>());
    // A value other than the default marks the second view, so that its record can be recognised
    // after the reopening.
    host.views[1]->firstQuantity = 6;
    doc.SetModifiedFlag(true);
    doc.OnFileSave();
    EXPECT_FALSE(doc.IsModified());
    // Saving gathers the open views into the case first; the count is 2 because one view existed
    // from the start and one was added.
    EXPECT_EQ(doc.pKyrDaq->viewCount, 2);
    ASSERT_TRUE(fs::exists(Path("CASE01.DTS")));
    ASSERT_FALSE(m_ui->StatusTexts().empty());
    EXPECT_EQ(m_ui->StatusTexts().back().text, "Saved " + doc.pKyrDaq->sFileDT) << "the user sees the save";

    FakeHost again;
    // The new host starts with one view as well, so restoring two records has to open one more,
    // not two.
    again.views.push_back(std::make_unique<CaseView>());
    KYRDoc reopened(again);
    // Moved away from 1 on purpose: the value found after opening can then come from the file's
    // extension alone.
    iKyrFunction = 0;
    ASSERT_TRUE(reopened.OnOpenDocument(Path("CASE01.DTS")));
    EXPECT_EQ(iKyrFunction, 1) << "the extension's letter";
    EXPECT_EQ(reopened.GetCaseTitle(), "Substation north, grid");
    EXPECT_EQ(reopened.pKyrDaq->viewCount, 2) << "the view records travel in the case file";
    reopened.RestoreCaseViews();
    ASSERT_EQ(again.views.size(), 2u) << "one view more";
    EXPECT_EQ(again.views[1]->firstQuantity, 6);
    // Not measured yet: the second plot waits for data instead of showing an empty window.
    EXPECT_EQ(again.held, 1);
    EXPECT_EQ(again.tiles, 0);
    EXPECT_EQ(reopened.GetTitle(), "CASE01");

    // With its raw data file the case shows its plots tiled at once.
    { std::ofstream raw(reopened.pKyrDaq->sFileAQ, std::ios::binary); }
    // The raw data file just created is empty; its presence is enough to turn the held plots into
    // tiled ones.
    FakeHost measured;
    measured.views.push_back(std::make_unique<CaseView>());
    KYRDoc third(measured);
    ASSERT_TRUE(third.OnOpenDocument(Path("CASE01.DTS")));
    third.RestoreCaseViews();
    EXPECT_EQ(measured.views.size(), 2u);
    EXPECT_EQ(measured.tiles, 1);
    EXPECT_EQ(measured.held, 0);
}

// The same steps are run with the form cancelled and accepted. Cancel must leave both the modified
// flag and the stored view records as they were.
TEST_F(KyrDocTest, StudyCaseParametersTakeTheViewsIntoTheCaseOnlyAfterOk) {
    struct Case {
        const char* name;
        int formResult;
        bool changed;
    };
    for (const Case& c : {Case{"Cancel", 0, false}, Case{"Ok", 1, true}}) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        // Replaces the fixture's hooks; the comma expression counts the call and then yields the
        // form result of this row. The lambda refers to locals of this round, so it must not be
        // called later; the next round or TearDown puts other hooks in its place.
        InstallCaseHooks({{}, [&](KyrDaq&) { return ++shown, c.formResult; }, {}, {}});
        FakeHost host;
        host.views.push_back(std::make_unique<CaseView>());
        host.views.back()->firstQuantity = 4;
        KYRDoc doc(host);
        doc.OnStudyCaseParameters();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(doc.IsModified(), c.changed);
        // The document starts with no view records, so 0 after Cancel shows the open view was not
        // taken over, and 1 after OK that it was.
        EXPECT_EQ(doc.pKyrDaq->viewCount, c.changed ? 1 : 0);
    }
}

TEST_F(KyrDocTest, ManualCalibrationDataShowsTheUnitCalibration) {
    FakeHost host;
    KYRDoc doc(host);
    // The values are picked to show the formatting: factors keep seven decimals, so 1.0000001
    // stays distinct from 1, and resistors keep one, so 99999.94 becomes 99999.9 and 12.34 becomes
    // 12.3. The shunt 1000.05 prints as 1000.0, because its nearest binary value lies just below
    // the half.
    doc.pKyrDaq->CAL_FACTOR = {1.0, 0.9876543, 1.25, 1.0000001, 0.5, 2.0};
    doc.pKyrDaq->RV_SERIES = {100000.0, 99999.94, 1.0, 12.34, 0.0, 5e6};
    doc.pKyrDaq->RV_SHUNT = {1000.0, 1000.05, 2.0, 3.0, 4.0, 5.0};
    doc.OnManualCalibrationData();
    ASSERT_EQ(m_ui->Messages().size(), 1u);
    EXPECT_EQ(
        m_ui->Messages()[0].text,
        "Calibration Factors:  1.0000000,  0.9876543,  1.2500000  1.0000001,  0.5000000,  2.0000000\r\n"
        "Series Resistors   :   100000.0,    99999.9,        1.0,       12.3,        0.0,  5000000.0 Ohms\r\n"
        "Shunt Resistors    :     1000.0,     1000.0,        2.0,        3.0,        4.0,        5.0 "
        "Ohms\r\n");
}

// Callers get an empty string and the user a message; there is no folder to fall back on.
TEST_F(KyrDocTest, TheGroundModelFolderIsNotKept) {
    EXPECT_EQ(GetDocDirectory(), "");
    ASSERT_EQ(m_ui->Messages().size(), 1u);
    EXPECT_EQ(m_ui->Messages()[0].text, "GetDocDirectory called but not available...");
}

// 40 open views meet a limit of 32 records, so eight go unstored while the save itself carries on.
TEST_F(KyrDocTest, AtMostThirtyTwoViewsAreStored) {
    FakeHost host;
    for (int i = 0; i < 40; ++i)
        host.views.push_back(std::make_unique<CaseView>());
    KYRDoc doc(host);
    doc.SaveViewAttributes();
    EXPECT_EQ(doc.pKyrDaq->viewCount, 32);
}

// The copy works on two levels: it rewrites the list line by line for the new name, and it copies
// the files the list refers to. OLD.001 1 becomes NEW.001 0, while the extension lines pass
// through unchanged.
TEST_F(KyrDocTest, ModelListIsRenamedAndItsFilesCopied) {
    std::ofstream(Path("OLD.NMF"), std::ios::binary)
        << "QEX_STANDARD_DATA_FILE_V98\r\nFILE_NAME OLD.001 1\r\n"
           "FILE_EXTENSION 002\r\nFILE_EXTENSION ../x\r\nEND\r\n";
    std::ofstream(Path("OLD.001")) << "ground";
    std::ofstream(Path("OLD.002")) << "second";
    std::string failed;
    ASSERT_TRUE(KYRDoc::CopyModelListFile(Path("OLD.NMF"), Path("NEW.NMF"), &failed));
    // Read in binary, so that the line ends are compared as the bytes written, carriage returns
    // included.
    std::ifstream in(Path("NEW.NMF"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "QEX_STANDARD_DATA_FILE_V98\r\nFILE_NAME NEW.001 0\r\nFILE_EXTENSION 002\r\n"
              "FILE_EXTENSION ../x\r\nEND\r\n");
    EXPECT_TRUE(fs::exists(Path("NEW.001")));
    EXPECT_TRUE(fs::exists(Path("NEW.002")));
    // The extension ../x would give the target NEW.../x, a path with a folder separator. It is
    // reported in the failure text, yet the call still returns true and the line stays in the new
    // list: one file that cannot be copied does not undo the rest.
    EXPECT_NE(failed.find("NEW.../x"), std::string::npos) << "an extension that leaves the folder is refused";
    // A missing source list is different: the call returns false and must not leave an empty
    // target behind.
    EXPECT_FALSE(KYRDoc::CopyModelListFile(Path("MISSING.NMF"), Path("X.NMF")));
    EXPECT_FALSE(fs::exists(Path("X.NMF")));
}

// The list names its ground file; a name of any other file of the case (the list itself, the
// parameter file) stands for the case's own ground file, as when the list is read.
TEST_F(KyrDocTest, ModelListCopyTakesOnlyGroundFileNames) {
    // In the first row the named file is a ground file and keeps its extension 007. The other two
    // name the list and the parameter file, and both fall back to 001.
    const struct {
        const char* named;
        const char* line;    // FILE_NAME line of the new list
        const char* copied;  // the file of the new case that was copied
        const char* absent;  // a file of the new case that must not have been written, if any
    } kCases[] = {
        {"OLD.007", "FILE_NAME NEW.007 0", "NEW.007", "NEW.001"},
        {"OLD.NMF", "FILE_NAME NEW.001 0", "NEW.001", nullptr},
        {"OLD.DTS", "FILE_NAME NEW.001 0", "NEW.001", "NEW.DTS"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.named);
        // The rounds share one folder. Without this, the NEW.001 written in the second round would
        // satisfy the third round's check by itself.
        for (const char* stale : {"NEW.NMF", "NEW.001", "NEW.007", "NEW.DTS"})
            fs::remove(Path(stale));
        std::ofstream(Path("OLD.NMF"), std::ios::binary)
            << "QEX_STANDARD_DATA_FILE_V98\r\nFILE_NAME " << c.named << " 1\r\nEND\r\n";
        // All the candidate files exist in every round, so which one is copied depends on the
        // FILE_NAME line and not on what happens to be there.
        std::ofstream(Path("OLD.001")) << "ground";
        std::ofstream(Path("OLD.007")) << "seventh";
        std::ofstream(Path("OLD.DTS")) << "parameters";
        std::string failed;
        ASSERT_TRUE(KYRDoc::CopyModelListFile(Path("OLD.NMF"), Path("NEW.NMF"), &failed));
        std::ifstream in(Path("NEW.NMF"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "QEX_STANDARD_DATA_FILE_V98\r\n" + std::string(c.line) + "\r\nEND\r\n");
        EXPECT_TRUE(fs::exists(Path(c.copied)));
        // The row for OLD.NMF has no absent file, since NEW.NMF is the list being written and has
        // to exist.
        if (c.absent != nullptr)
            EXPECT_FALSE(fs::exists(Path(c.absent)));
        EXPECT_EQ(failed, "");
    }
}

TEST_F(KyrDocTest, SaveAsProposesANameWritesTheCaseAndClosesIt) {
    platform::testing::ScopedService<SaveAsRunner> form;
    FakeHost host;
    host.owned = std::make_unique<KYRDoc>(host);
    // A shortcut to the document the host owns; it is valid until OnFileSaveAs closes the
    // document, and must not be used after that.
    KYRDoc& doc = *host.owned;
    iKyrFunction = 0;
    ASSERT_TRUE(doc.OnNewDocument());
    std::ofstream(doc.pKyrDaq->sFileAQ) << "raw";
    // A folder already bearing the target's name makes the copy of the autocal file fail, whatever
    // rights the test runs with.
    fs::create_directories(Path("NEWCASE.CQG"));  // a copy that cannot be written
    std::ofstream(doc.pKyrDaq->sFileCQ) << "autocal";
    form->name = "NEWCASE";
    doc.OnFileSaveAs();
    // From here on the document no longer exists; the form, the host's records, the messages and
    // the files on disk are what is left to check.
    EXPECT_EQ(form->proposed, "CASE01-X");
    EXPECT_TRUE(fs::exists(Path("NEWCASE.DTG")));
    EXPECT_TRUE(fs::exists(Path("NEWCASE.AQG")));
    EXPECT_EQ(host.recent, (std::vector<std::string>{Path("NEWCASE.DTG")}));
    ASSERT_EQ(host.closed.size(), 1u) << "Save As closes the document";
    // Story: a failed copy was passed over and the new case silently lacked its data.
    bool reported = false;
    // The message is searched for the full path of the file that failed, so a general notice that
    // something went wrong would not be enough.
    for (const auto& message : m_ui->Messages())
        reported = reported || message.text.find(Path("NEWCASE.CQG")) != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(KyrDocTest, CreateNextFileCountsUpAndStaysOpen) {
    platform::testing::ScopedService<SaveAsRunner> form;
    FakeHost host;
    KYRDoc doc(host);
    iKyrFunction = 0;
    ASSERT_TRUE(doc.OnNewDocument());
    // The form's name was left empty, so the proposal is accepted as it stands: CASE01 counts up
    // to CASE02.
    doc.OnCreateNextFile();
    EXPECT_EQ(form->proposed, "CASE02");
    EXPECT_TRUE(host.closed.empty());
    // Unlike Save As, the same document goes on as the new case, with the path of CASE02 and the
    // title entered in the form.
    EXPECT_EQ(doc.GetPathName(), Path("CASE02.DTG"));
    EXPECT_EQ(doc.GetCaseTitle(), "Copied title");
}

}  // namespace

namespace {

// The calibrations from an acquired case are for the developer layout; elsewhere they say so and
// touch nothing.
TEST_F(KyrDocTest, CaseCalibrationsAreForDevelopersOnly) {
    FakeHost host;
    KYRDoc doc(host);
    // Set explicitly rather than trusted to be 0, because the switch is global and decides whether
    // the commands do anything at all.
    g_DeveloperTree = 0;
    doc.OnCtCalibration();
    doc.OnLabCalibration();
    ASSERT_EQ(m_ui->Messages().size(), 2u);
    EXPECT_EQ(m_ui->Messages()[0].text, "This command is for development use only");
    EXPECT_EQ(m_ui->Messages()[1].text, "This command is for development use only");
    g_DeveloperTree = 1;
    doc.OnCtCalibration();  // a case without spectra has no CT response
    EXPECT_NE(m_ui->Messages().back().text.find("CT Response not available."), std::string::npos);
    g_DeveloperTree = 0;
}

}  // namespace

namespace {

TEST_F(KyrDocTest, EditorRevertReadsTheSavedCaseGroundFile) {
    // Elements are made from registered classes, both by CreateElement below and when the ground
    // file is read back.
    RegisterElementClasses();
    FakeHost host;
    KYRDoc doc(host);
    DocEditorHost editorHost(doc);
    doc.pKyrDaq->sCaseBasePath = Path("SITE9");
    // Receives the result of a read that must find nothing, kept apart from the model used for the
    // successful read.
    M139Data never;
    EXPECT_EQ(editorHost.ReadSavedGroundModel(never), -1) << "no case ground file: never saved";

    auto rod = CreateElement(ElementType::kSingleRod, doc.pM139Data);
    ASSERT_NE(rod, nullptr);
    // The geometry is derived from the parameters before the element joins the model, which takes
    // over its ownership.
    rod->ParametersToGeometry();
    doc.pM139Data->AppendElement(std::move(rod));
    // The host looks for the ground file under the case's base path with the extension .001, so
    // the file has to be written under exactly that name.
    ASSERT_EQ(doc.pKyrDaq->WriteGroundModelFile(Path("SITE9") + ".001"), 1);
    M139Data saved;
    EXPECT_EQ(editorHost.ReadSavedGroundModel(saved), 1);
    EXPECT_EQ(saved.GetElementCount(), doc.pM139Data->GetElementCount());
}

// The story: Print to a Bitmap File of a saved case wrote ".BMP" in the home folder, because the
// case's base path lost its last point-cut again, in "~/.local".
TEST_F(KyrDocTest, BitmapFileOfTheThreeDViewIsNamedAfterTheCase) {
    FakeHost host;
    KYRDoc doc(host);
    // The folder .local holds a point too. Cutting SITE1.DTG at its last point gives the right
    // base path; cutting that result once more would stop at .local and leave /home/user/ with no
    // case name.
    doc.pKyrDaq->BuildCaseFileNames("/home/user/.local/share/winkyr/datau/SITE1.DTG");
    DocView3dHost view3d(doc);
    EXPECT_EQ(view3d.CaseBasePath(), "/home/user/.local/share/winkyr/datau/SITE1");

    // Where there is no case path to take, the dialog offers the case's name.
    platform::testing::ScopedService<platform::testing::RecordingFileDialogs> dialogs;
    // An empty answer stands for a cancelled dialog and must come out as an empty path; the
    // request is still recorded, which lets the proposed start name be checked.
    dialogs->QueueAnswer(std::nullopt);
    EXPECT_EQ(view3d.AskBitmapFilePath(), "");
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    EXPECT_EQ(dialogs->Requests()[0].start, GetUserDataDir() + "SITE1.BMP");
}

}  // namespace
