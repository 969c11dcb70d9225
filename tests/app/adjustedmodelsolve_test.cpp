// A model the data check adjusts or leaves a part of out is solved, by the ground-file tool and by
// the editor's Update Plots alike. The check once reported such adjustments as warnings, and every
// warning ends a segmentation: a rod with two vertices 0.1 ft apart, a block reaching above ground,
// a conductor stub or a ring too small for its conductor made the whole model unsolvable. Each row
// adds one such element to a 10 ft rod in 100 ohm-m soil; where the check leaves a grounding
// element out, the solution comes with one note that names it, else with no message at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/commandids.h"
#include "app/ui/editorplotcommands.h"
#include "elements/grd_ge14.h"
#include "library/clbe.h"
#include "platform/testing/queueduithread.h"
#include "platform/testing/recordingdc.h"
#include "solver/groundsolution.h"
#include "tests/common/testsupport.h"
#include "tests/editor/editorfixture.h"

namespace {

constexpr char kLeftOut[] = "Elements too small for their conductors (left out of the model):";

struct AdjustedCase {
    const char* name;
    const char* record;  ///< the element record added to the rod's file
    const char* note;    ///< what the one message says, or nullptr for none
    /// The live element keeps its parameters through the solve. The check's mends of the element
    /// itself come back to it: the block is cut at the surface, a post as long as its buried part.
    bool keepsParameters = true;
};

void PrintTo(const AdjustedCase& c, std::ostream* os) {
    *os << c.name;
}

const AdjustedCase kCases[] = {
    {"ChemicalRodWithVerticesATenthOfAFootApart",
     "ELECTRODE CHM_POL\r\nPARAMETERS 2 3 20 0 -2 30 0 -2 30.1 0 -2\r\nEND\r\n", nullptr},
    {"BlockReachingAboveGround", "ELECTRODE SRE_BAR\r\nPARAMETERS 20 0 -1 10 10 4 30\r\nEND\r\n", nullptr,
     false},
    {"PolylineWithAPieceTooShort", "ELECTRODE PGH_CON\r\nPARAMETERS 4 1.5 20 0 30 0 30.05 0 40 0\r\nEND\r\n",
     nullptr},
    {"FencePostsBuriedDeeperThanLong", "ELECTRODE FEN_POS\r\nPARAMETERS 3 2 10 2 20 0 40 0\r\nEND\r\n",
     nullptr, false},
    {"ShieldConductorWithSupportsTooClose",
     "ELECTRODE STR_SLD\r\nPARAMETERS 3 20 0 30 20.05 0 30 40 0 30\r\nEND\r\n", nullptr},
    {"HorizontalConductorStub", "ELECTRODE HOR_CON\r\nNAME Stub\r\nPARAMETERS 20 0 20.1 0 1.5\r\nEND\r\n",
     "Stub"},
    {"SlantConductorStub",
     "ELECTRODE SLN_CON\r\nNAME Slant stub\r\nPARAMETERS 20 0 -1.5 20.04 0 -1.5\r\nEND\r\n", "Slant stub"},
    {"ConductorInGemStub",
     "ELECTRODE GEM_HOR\r\nNAME Trench stub\r\nPARAMETERS 20 0 20.1 0 1.5 0 2.5 12\r\nEND\r\n",
     "Trench stub"},
    {"RingTooSmallForItsConductor",
     "ELECTRODE CRC_GRD\r\nNAME Tiny ring\r\nPARAMETERS 0.1 20 0 1.5\r\nEND\r\n", "Tiny ring"},
    {"MatOfMeshesTooFine",
     "ELECTRODE RGR_MAT\r\nNAME Fine mat\r\nPARAMETERS 20 0 0.1 40 1.5 3 2 0\r\nEND\r\n", "Fine mat"},
    {"RodShorterThanItsDiameter", "ELECTRODE SGR_ROD\r\nNAME Stub rod\r\nPARAMETERS 20 0 0 0.01 0\r\nEND\r\n",
     "Stub rod"},
    {"RodArrayOfRodsTooClose",
     "ELECTRODE AGR_ROD\r\nNAME Close rods\r\nPARAMETERS 20 0 1 0 1.5 3 10 0.1\r\nEND\r\n", "Close rods"},
    {"ChemicalRodTooShort",
     "ELECTRODE CHM_ROD\r\nNAME Short chemical rod\r\nPARAMETERS 20 0 1.5 0.2 2 1\r\nEND\r\n",
     "Short chemical rod"},
};

/// A ground file of a 10 ft rod at the origin and the row's element, in 100 ohm-m soil.
std::string FileOf(const AdjustedCase& c) {
    return std::string(
               "QEX_STANDARD_DATA_FILE_V98\r\nELECTRODE SGR_ROD\r\nNAME Rod\r\nPARAMETERS "
               "5\r\n0\r\n0\r\n0\r\n10\r\n0\r\nEND\r\n") +
           c.record + "SOIL_MODEL 100 100 3\r\nEND\r\n";
}

std::vector<std::string> LinesStarting(const std::string& output, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0)
            lines.push_back(line);
    return lines;
}

class AdjustedModelSolve : public editortest::EditorTest, public ::testing::WithParamInterface<AdjustedCase> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        g_Lbe.Initialize();
        host.faultCurrent = 100.0;
    }

    platform::testing::ScopedService<platform::testing::QueuedUiThread> ui;
};

TEST_P(AdjustedModelSolve, SolvesWithTheToolAndWithUpdatePlots) {
    const AdjustedCase& c = GetParam();
    commontest::TempFolder folder("adjustedsolve");
    const std::string path = folder.File("site.dat");
    commontest::WriteBytes(path, FileOf(c));

    const commontest::ProgramRun tool =
        commontest::RunProgram("LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " +
                               std::string(WINKYR_GROUND_FILE_TOOL) + " solve " + path);
    EXPECT_EQ(tool.status, 0) << tool.output;
    EXPECT_EQ(LinesStarting(tool.output, "SEGMENTS ").size(), 1u) << tool.output;
    EXPECT_TRUE(LinesStarting(tool.output, "ERROR").empty()) << tool.output;
    const std::vector<std::string> warnings = LinesStarting(tool.output, "WARNING ");
    if (c.note == nullptr) {
        EXPECT_TRUE(warnings.empty()) << tool.output;
    } else {
        ASSERT_EQ(warnings.size(), 1u) << tool.output;
        EXPECT_NE(warnings[0].find(kLeftOut), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.note), std::string::npos) << warnings[0];
    }

    // The editor: the same file on the plot page, a touch map over it, Update Plots.
    ASSERT_EQ(model.ReadGroundSystemFile(path), 1);
    auto* frame = static_cast<GRD_GE14*>(model.AppendElement(CreateElement(GRD_GE14::kType, &model)));
    frame->SetCorners(Point3D(-15, -15, 0), Point3D(15, 15, 0));
    frame->vParameters[GRD_GE14::Param::kResolution] = 16;
    frame->ParametersToGeometry();
    std::vector<std::vector<double>> drawn;
    for (const Electrode* element : model.Elements())
        drawn.push_back(element->vParameters);
    ASSERT_TRUE(RunPlotCommand(view, cmd::kEditorPage2));
    ASSERT_TRUE(RunPlotCommand(view, cmd::kPlotTouchVoltage));
    ASSERT_TRUE(RunPlotCommand(view, cmd::kUpdatePlots));
    while (view.PlotUpdateRunning()) {
        platform::testing::RecordingDc dc;
        view.OnDraw(dc);
        ui->RunQueued();
    }
    ui->RunQueued();
    EXPECT_NE(model.Solution(), nullptr) << "the case holds the solution";
    EXPECT_TRUE(frame->CurrentVoltageGrid()) << "the map follows the solution";
    ASSERT_EQ(model.GetElementCount(), static_cast<int>(drawn.size())) << "nothing is deleted";
    // Taking the snapshot encodes every element anew (to the last bits, and with a class's later
    // defaults); what was drawn must stay.
    if (c.keepsParameters)
        for (int i = 0; i < model.GetElementCount(); ++i) {
            const std::vector<double>& before = drawn[static_cast<std::size_t>(i)];
            std::vector<double> now = model.GetElementAt(i)->vParameters;
            now.resize(std::min(now.size(), before.size()));
            EXPECT_THAT(now, ::testing::Pointwise(::testing::DoubleNear(1e-9), before))
                << model.GetElementAt(i)->sName << ": the model keeps what the user made";
        }
    const auto messages = user->Messages();
    if (c.note == nullptr) {
        for (const auto& message : messages)
            ADD_FAILURE() << message.text;
    } else {
        ASSERT_EQ(messages.size(), 1u) << "the note, once";
        EXPECT_NE(messages[0].text.find(kLeftOut), std::string::npos) << messages[0].text;
        EXPECT_NE(messages[0].text.find(c.note), std::string::npos) << messages[0].text;
    }
}

INSTANTIATE_TEST_SUITE_P(Adjustments, AdjustedModelSolve, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
