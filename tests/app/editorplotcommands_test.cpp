// The editor's plot-page commands as the menus and toolbars show them: the pages and the plot
// quantities as radio groups, what each page enables, and the frame title that names the page.

#include <gtest/gtest.h>

#include <string>

#include "app/commandids.h"
#include "app/commandtables.h"
#include "app/ui/editorplotcommands.h"
#include "editor/m139view.h"
#include "editor/modelonlyhost.h"
#include "ground/m139data.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"
#include "tests/editor/editorfixture.h"

namespace {

using namespace cmd;

// Runs the plot-page commands on an editor view with a fake window and checks what the menus,
// toolbars and title would show. Commands go in through RunPlotCommand; their effect is read back
// through QueryPlotCommand, the title the window received and the recorded status texts. The view
// keeps its page and quantity between commands, so within a test the order of the commands
// matters, while each test starts on a fresh fixture.
class EditorPlotCommands : public ::testing::Test {
protected:
    void SetUp() override { view.AttachGroundSystem(&model); }

    // An id without a state is reported as a failure, and a default state is returned so that the
    // caller's checks go on instead of reading an empty optional.
    CommandState State(int id) const {
        const auto state = QueryPlotCommand(view, id);
        EXPECT_TRUE(state.has_value()) << id;
        return state.value_or(CommandState{});
    }

    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    M139Slvr solver;
    M139Data model;
    // The name given here is the case name that the expected titles below contain.
    ModelOnlyHost host{model, solver, "SITE1"};
    editortest::FakeWindow window;
    M139View view{host, window};
};

TEST_F(EditorPlotCommands, PagesAndQuantitiesAreRadioGroupsOfTheirOwn) {
    for (int id : {kEditorPage1, kEditorPage2, kEditorPage3})
        EXPECT_EQ(CommandRadioGroup(id), CommandRadioGroup(kEditorPage1)) << id;
    for (int id : {kPlotEarthVoltage, kPlotTouchVoltage, kPlotStepVoltage, kPlotConductorVoltage})
        EXPECT_EQ(CommandRadioGroup(id), CommandRadioGroup(kPlotEarthVoltage)) << id;
    // Without these two checks the loops above would also pass if each id returned 0, which stands
    // for no group.
    EXPECT_NE(CommandRadioGroup(kEditorPage1), 0);
    EXPECT_NE(CommandRadioGroup(kPlotEarthVoltage), 0);
    EXPECT_NE(CommandRadioGroup(kEditorPage1), CommandRadioGroup(kPlotEarthVoltage));
    for (int id : {kUpdatePlots, kStopPlotUpdate, kPlotFaultCurrent, kInsertPlotFrame, kFileSave})
        EXPECT_EQ(CommandRadioGroup(id), 0) << id;
}

TEST_F(EditorPlotCommands, EachPageEnablesItsCommandsAndTheTitleNamesIt) {
    struct Row {
        const char* name;
        int page;      ///< chosen through its command
        int quantity;  ///< chosen through its command when not 0
        bool quantities, insertFrame, update;
        const char* title;
    };
    // The rows are steps of one session, not separate cases. The second shows the plot page with
    // no quantity, so updating is off; the third adds Touch Voltage, which turns updating on and
    // extends the title; the last returns to the drawing and must give the first row's states
    // again.
    const Row rows[] = {
        {"drawing", kEditorPage1, 0, false, false, false, "Grounding System - Case: SITE1"},
        {"plot page, nothing to map yet", kEditorPage2, 0, true, true, false,
         "Grounding System - Case: SITE1 - Plot Page"},
        {"plot page, touch voltage", kEditorPage2, kPlotTouchVoltage, true, true, true,
         "Grounding System - Case: SITE1 - Plot Page: Touch Voltage"},
        {"profile page", kEditorPage3, 0, false, true, true, "Grounding System - Case: SITE1 - Profile Page"},
        {"back to the drawing", kEditorPage1, 0, false, false, false, "Grounding System - Case: SITE1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A failed step ends the test, since the later rows build on the page and quantity chosen
        // so far.
        ASSERT_TRUE(RunPlotCommand(view, row.page));
        if (row.quantity != 0)
            ASSERT_TRUE(RunPlotCommand(view, row.quantity));
        for (int page : {kEditorPage1, kEditorPage2, kEditorPage3}) {
            const CommandState state = State(page);
            EXPECT_TRUE(state.enabled && state.checkable);
            // The page commands stay enabled on each page; only the check mark moves, and it must
            // sit on the row's page alone.
            EXPECT_EQ(state.checked, page == row.page) << page;
        }
        for (int quantity : {kPlotEarthVoltage, kPlotTouchVoltage, kPlotStepVoltage, kPlotConductorVoltage})
            EXPECT_EQ(State(quantity).enabled, row.quantities) << quantity;
        EXPECT_EQ(State(kInsertPlotFrame).enabled, row.insertFrame);
        EXPECT_EQ(State(kUpdatePlots).enabled, row.update);
        EXPECT_FALSE(State(kStopPlotUpdate).enabled) << "nothing runs";
        EXPECT_TRUE(State(kPlotFaultCurrent).enabled);
        // This is the title the window was given when the command ran, while the next check has
        // the view build it anew; the two must agree.
        EXPECT_EQ(window.title, row.title);
        EXPECT_EQ(view.BuildFrameTitle(), row.title) << "printed pages carry it too";
    }
    // The quantity stays chosen (greyed) while another page shows.
    EXPECT_TRUE(State(kPlotTouchVoltage).checked);
    EXPECT_FALSE(State(kPlotTouchVoltage).enabled);
}

TEST_F(EditorPlotCommands, APlotPageWithoutAQuantitySaysWhereToChooseOne) {
    RunPlotCommand(view, kEditorPage2);
    const auto texts = user->StatusTexts();
    // Guards back() below, which is undefined on an empty container.
    ASSERT_FALSE(texts.empty());
    // Only the last status text counts, and only this part of it, so the wording around the menu
    // path may change.
    EXPECT_NE(texts.back().text.find("View > Earth, Touch, Step or Conductor Voltage"), std::string::npos)
        << texts.back().text;
}

}  // namespace
