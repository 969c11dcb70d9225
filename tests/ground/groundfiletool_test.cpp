// The support tool kyr-ground-file: its stable lines and its exit status.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/common/testsupport.h"

namespace {

commontest::ProgramRun RunTool(const std::string& arguments) {
    // The leak checker's list of suppressions (OSMesa's own) would land among the tool's lines.
    return commontest::RunProgram("LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " +
                                  std::string(WINKYR_GROUND_FILE_TOOL) + " " + arguments);
}

TEST(GroundFileTool, ChecksAFile) {
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("site.dat");
    commontest::WriteBytes(path,
                           "QEX_STANDARD_DATA_FILE_V98\r\nELECTRODE NO_SUCH\r\nNAME x\r\nEND\r\n"
                           "SOIL_MODEL 120 40 3\r\nWENNER_SOIL_DATA\r\nS-R 10 2 40\r\nEND\r\nEND\r\n");
    const commontest::ProgramRun run = RunTool("check " + path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "ELEMENTS 0\nKEPT_RECORDS 1\nSOIL_MODEL_TYPE 0\nSOIL_LAYERS 2\n"
              "SOIL_LAYER 1 120.0000 3.0000 10.0000\nSOIL_LAYER 2 40.0000 0.0000 10.0000\n"
              "WENNER_ROWS 1\nSCHLUMBERGER_ROWS 0\nDRIVEN_ROD_ROWS 0\nSEGMENTED 0\nSOLVED 0\n"
              "WARNING Line 2: no element class for code \"NO_SUCH\"; the record is kept as read\n");

    const commontest::ProgramRun dxf = RunTool("dxf " + path + " " + folder.File("site.dxf") + " --3d");
    EXPECT_EQ(dxf.status, 0);
    EXPECT_EQ(dxf.output, "EXPORTED " + folder.File("site.dxf") + "\n");
    EXPECT_EQ(commontest::ReadBytes(folder.File("site.dxf")).substr(0, 9), "0\r\nSECTIO");
}

/// A ground file of `count` horizontal conductors 20 ft long, 10 ft apart.
std::string Conductors(int count) {
    std::string text = "QEX_STANDARD_DATA_FILE_V98\r\n";
    for (int i = 0; i < count; ++i)
        text += "ELECTRODE HOR_CON\r\nPARAMETERS 5\r\n0\r\n" + std::to_string(10 * i) + "\r\n20\r\n" +
                std::to_string(10 * i) + "\r\n1.5\r\nEND\r\n";
    return text + "END\r\n";
}

TEST(GroundFileTool, DrawsEveryViewIntoEachFormat) {
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("site.dat");
    commontest::WriteBytes(path, Conductors(3));
    struct Case {
        std::string out;
        std::string options;
        std::string line;
        std::string magic;
    };
    const Case cases[] = {
        {"plan.png", "", "DRAWN 3 1024 768\n", "\x89PNG"},
        {"front.svg", "--view front --width 640", "DRAWN 3 640 480\n", "<?xml"},
        {"persp.png", "--view perspective --width 400", "DRAWN 3 400 300\n", "\x89PNG"},
        {"page.pdf", "--view side", "DRAWN 3 1024 768\n", "%PDF"},
        {"rendered.png", "--view 3d --width 320", "DRAWN 3 320 240\n", "\x89PNG"},
    };
    for (const Case& c : cases) {
        const commontest::ProgramRun run =
            RunTool("draw " + path + " " + folder.File(c.out) + " " + c.options);
        EXPECT_EQ(run.status, 0) << c.out << ": " << run.output;
        EXPECT_EQ(run.output, c.line) << c.out;
        EXPECT_EQ(commontest::ReadBytes(folder.File(c.out)).substr(0, c.magic.size()), c.magic) << c.out;
    }
    EXPECT_EQ(RunTool("draw " + path + " " + folder.File("x.gif")).status, 2);
    EXPECT_EQ(RunTool("draw " + path + " " + folder.File("x.png") + " --view top").status, 2);
    EXPECT_EQ(RunTool("draw " + path + " " + folder.File("x.png") + " --width 20").status, 2);
    EXPECT_EQ(RunTool("draw " + path + " " + folder.File("x.svg") + " --view 3d").status, 2);
}

TEST(GroundFileTool, SolveReportsWhyThereIsNoSolution) {
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("empty.dat");
    commontest::WriteBytes(path, "QEX_STANDARD_DATA_FILE_V98\r\nSOIL_MODEL 120 40 3\r\nEND\r\n");
    const commontest::ProgramRun run = RunTool("solve " + path + " --fault-current 1000");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output.rfind("ERROR ", 0), 0u) << run.output;
    EXPECT_EQ(run.output.find("SEGMENTS"), std::string::npos);
}

TEST(GroundFileTool, ReadErrorsExitWithOne) {
    commontest::TempFolder folder("groundtool");
    const commontest::ProgramRun run = RunTool("check " + folder.File("missing.dat"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "ERROR Grounding system data file not found: " + folder.File("missing.dat") +
                  "\nERROR Error reading grounding system data file: " + folder.File("missing.dat") + "\n");
    EXPECT_EQ(RunTool("").status, 2);
    EXPECT_EQ(RunTool("solve " + folder.File("missing.dat") + " --fault-current -5").status, 2);
    EXPECT_EQ(RunTool("solve " + folder.File("missing.dat") + " --fault-current 10A").status, 2);
    EXPECT_EQ(RunTool("--help").status, 0);
}

}  // namespace
