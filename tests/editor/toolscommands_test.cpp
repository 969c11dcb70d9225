// The editor's Tools commands as a user meets them: the reports of a solved system are greyed until
// the case holds a solution, and each command reaches its form, or the message its form
// gives in its stead: ground model A (the only one without a host record) has no point-to-point
// impedance or conductor current report, and Model Options needs a host record.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/programsettings.h"
#include "editor/editorcommands.h"
#include "solver/groundmodeloptions.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "tests/editor/editorfixture.h"
#include "tests/editor/scriptedforms.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using editortest::EditorTest;
using editortest::ScriptedForms;

class ToolsCommands : public EditorTest {
protected:
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : user->Messages())
            texts.push_back(message.text);
        return texts;
    }
    bool Enabled(int id) const { return view.QueryCommand(id).value_or(EditorCommandState{false}).enabled; }

    platform::testing::ScopedService<ScriptedForms> forms;
};

TEST_F(ToolsCommands, TheReportsOfASolutionWaitForOne) {
    for (int id : {editorcmd::kPointToPointImpedance, editorcmd::kMaxConductorCurrent}) {
        EXPECT_FALSE(Enabled(id)) << id;
        view.RunCommand(id);  // a stale menu state changes nothing
    }
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(forms->shown.empty());
    EXPECT_TRUE(Enabled(editorcmd::kModelOptions))
        << "the options belong to the EDIT mode, not to a solution";
}

struct ToolCase {
    const char* name;
    int id;
    bool host;  ///< with a host record of ground model B
    std::vector<std::string> forms;
    std::string message;  ///< the first words of the message shown, empty for none
};

TEST_F(ToolsCommands, EachCommandReachesItsFormOrTheMessageThatStandsForIt) {
    const ToolCase cases[] = {
        {"point-to-point, model A",
         editorcmd::kPointToPointImpedance,
         false,
         {},
         "The point-to-point impedance function is not available with Grounding Model A."},
        {"point-to-point, model B", editorcmd::kPointToPointImpedance, true, {"GRD_P2PZ"}, ""},
        {"conductor currents, model A",
         editorcmd::kMaxConductorCurrent,
         false,
         {},
         "Maximum conductor current report is not available with Grounding Model A"},
        {"conductor currents, model B", editorcmd::kMaxConductorCurrent, true, {"MAX_CON_CUR"}, ""},
        {"model options without a host",
         editorcmd::kModelOptions,
         false,
         {},
         "Command Not Available (Development Use Only)"},
        {"model options with a host", editorcmd::kModelOptions, true, {"GRD_OPTIONS"}, ""},
    };
    SolverHostRecord record(1, "SUBSTATION");
    record.iAnalysisMode = 1;
    // The edition this program ships answers model A whatever a host chooses.
    const int edition = g_EditionCode;
    g_EditionCode = 1;
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        SolverState(solver).pHost = c.host ? &record : nullptr;
        // The case's solution, of the ground model the host record chooses.
        auto solution = std::make_shared<GroundSolution>();
        solution->groundModel = solver.GetGroundModel();
        model.SetSolution(solution);
        forms->shown.clear();
        user->Clear();
        ASSERT_TRUE(Enabled(c.id));
        ASSERT_TRUE(view.RunCommand(c.id));
        EXPECT_EQ(forms->shown, c.forms);
        const std::vector<std::string> messages = MessageTexts();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << messages.front();
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        }
    }
    SolverState(solver).pHost = nullptr;
    g_EditionCode = edition;
}

}  // namespace
