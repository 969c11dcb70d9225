// The step voltage has one definition: the tool's MAX_STEP and a plot frame's step map over the
// same area and step distance give the same figure. The tool used to step a whole metre from each
// point in every direction while the frames take the centred differences over the step distance,
// so that over a 70 m mat in two-layer soil the two read 322.0 V and 263.5 V, and nothing said
// which a figure was.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "elements/elementdirectives.h"
#include "elements/grd_ge14.h"
#include "elements/plotframesettings.h"
#include "ground/m139data.h"
#include "library/clbe.h"
#include "solver/groundsolve.h"
#include "solver/m139slvr.h"
#include "solver/voltagegrid.h"
#include "tests/common/testsupport.h"
#include "tests/ground/groundfixture.h"

namespace groundtest {
namespace {

/// A 70 m x 70 m mat of 10 m meshes 0.5 m deep in 300 ohm-m soil over 100 ohm-m from 2 m down,
/// with a plot frame over the mat at resolution 70 and the step distance given (metres); feet as
/// files keep lengths.
std::string MatInTwoLayerSoil(double stepMetres) {
    return std::string(
               "QEX_STANDARD_DATA_FILE_V98\r\n"
               "ELECTRODE RGR_MAT\r\nPARAMETERS 8\r\n0\r\n0\r\n32.8083989501312\r\n32.8083989501312\r\n"
               "1.64041994750656\r\n7\r\n7\r\n0\r\nEND\r\n"
               "ELECTRODE EQU_FRM\r\nPARAMETERS 20\r\n-114.829396325459\r\n-114.829396325459\r\n"
               "114.829396325459\r\n114.829396325459\r\n0\r\n70\r\n") +
           common::CFormat("%.12g", stepMetres / 0.3048) +
           "\r\n0\r\n0\r\n0\r\n10\r\n3\r\n"
           "0\r\n0\r\n1\r\n1\r\n0\r\n300\r\n1\r\n4\r\nEND\r\n"
           "SOIL_MODEL 300 100 2\r\nEND\r\n";
}

/// The value of the tool's line "NAME <v> AT <x> <y>"; 0 when it printed none.
double LineValue(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0)
            return std::stod(line.substr(name.size() + 1));
    return 0.0;
}

/// The tool's MAX_STEP over the frame's area with the step distance given, or its default.
double ToolMaxStep(const std::string& path, const std::string& stepOption) {
    const commontest::ProgramRun tool = commontest::RunProgram(
        "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + std::string(WINKYR_GROUND_FILE_TOOL) +
        " voltages " + path + " --fault-current 1908 --area -35,-35,35,35 --spacing 1" + stepOption);
    EXPECT_EQ(tool.status, 0) << tool.output;
    const double step = LineValue(tool.output, "MAX_STEP");
    EXPECT_GT(step, 0.0) << tool.output;
    return step;
}

TEST(StepDefinition, TheToolsMaxStepIsTheFramesStepMap) {
    commontest::RecordedUser user;
    InitAppDefaults();
    LoadElementDirectives(kElementDirectiveResource);
    ScopedRealClasses classes;
    g_Lbe.Initialize();
    commontest::TempFolder folder("stepdefinition");
    // The tool's step distance unless told is a new frame's under metric units: 1 m.
    EXPECT_DOUBLE_EQ(kMetricStepDistance, 1.0);
    struct Case {
        double stepMetres;
        const char* toolOption;
    };
    for (const Case& c : {Case{1.0, " --step-distance 1"}, Case{1.0, ""}, Case{2.0, " --step-distance 2"}}) {
        SCOPED_TRACE(std::string("step distance ") + std::to_string(c.stepMetres) + " m," + c.toolOption);
        const std::string path = folder.File("mat.dat");
        commontest::WriteBytes(path, MatInTwoLayerSoil(c.stepMetres));
        const double toolStep = ToolMaxStep(path, c.toolOption);

        M139Slvr solver;
        M139Data model;
        model.AttachSolver(&solver);
        ASSERT_TRUE(model.ReadGroundSystemFile(path));
        GroundSolveRequest request;
        request.faultCurrent = 1908.0;
        request.modelRevision = model.Revision();
        std::string failure;
        const auto solution = SolveGroundSystem(model, request, g_bStopRequested, failure);
        ASSERT_TRUE(solution) << failure;
        const GRD_GE14* frame = nullptr;
        for (Electrode* element : model.Elements())
            if (auto* found = dynamic_cast<GRD_GE14*>(element))
                frame = found;
        ASSERT_NE(frame, nullptr);
        const auto stepRequest = frame->GridRequest(*solution, kStepVoltage, &failure);
        ASSERT_TRUE(stepRequest) << failure;
        EXPECT_EQ(stepRequest->stepMethod, kFrameStepMethod);
        EXPECT_NEAR(stepRequest->stepDistance, c.stepMetres, 1e-9);
        const auto map = ComputeVoltageGrid(*solution, *stepRequest, nullptr, &failure);
        ASSERT_TRUE(map) << failure;
        // The frame's grid points lie 70/69 m apart, the tool's 1 m: the same surface, sampled a
        // little differently.
        EXPECT_NEAR(map->vmax, toolStep, 0.01 * toolStep);
    }
}

}  // namespace
}  // namespace groundtest
