// Every tool as a script runs it: `--help` prints the usage on standard output with exit status 0
// (and does nothing else), and an option or a value the tool cannot take is named in one line with
// exit status 2. Before, lbe-generate took `--help` for its output folder and wrote the library into
// a folder of that name, dfe-dump tried to read a file named `--help`, and several tools answered
// with a bare usage line and status 2.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/testsupport.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Tool {
    const char* name;
    const char* path;
    /// A command line before the bad option, where the tool needs one to reach its options.
    const char* before;
};

const Tool kTools[] = {
    {"dfe_compile", WINKYR_TOOL_DFE_COMPILE, ""},
    {"dfe_dump", WINKYR_TOOL_DFE_DUMP, ""},
    {"dfe_render", WINKYR_TOOL_DFE_RENDER, ""},
    {"kyr_acquire", WINKYR_TOOL_KYR_ACQUIRE, ""},
    {"kyr_ground_file", WINKYR_TOOL_KYR_GROUND_FILE, "voltages site.dat"},
    {"kyr_plot", WINKYR_TOOL_KYR_PLOT, ""},
    {"kyr_soil", WINKYR_TOOL_KYR_SOIL, "fit site.srd"},
    {"kyr_unit_emulator", WINKYR_TOOL_KYR_UNIT_EMULATOR, ""},
    {"lbe_generate", WINKYR_TOOL_LBE_GENERATE, ""},
    {"manual_build", WINKYR_TOOL_MANUAL_BUILD, ""},
    {"newcase_pictures", WINKYR_TOOL_NEWCASE_PICTURES, ""},
    {"site_plan_picture", WINKYR_TOOL_SITE_PLAN_PICTURE, ""},
};

/// Runs a tool in `folder`, standard output and error apart.
struct Outputs {
    std::string out;
    std::string err;
    int status = -1;
};

Outputs RunIn(const std::filesystem::path& folder, const std::string& commandLine) {
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    const commontest::ProgramRun run = commontest::RunProgram(
        "(cd '" + folder.string() + "' && " + commandLine + " >'" + out + "' 2>'" + err + "')");
    Outputs outputs{commontest::ReadBytes(out), commontest::ReadBytes(err), run.status};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return outputs;
}

class ToolCommandLine : public ::testing::TestWithParam<Tool> {
protected:
    commontest::TempFolder m_folder{std::string("toolcommandline_") + GetParam().name};
};

TEST_P(ToolCommandLine, HelpPrintsTheUsageAndDoesNothingElse) {
    const Tool& tool = GetParam();
    const Outputs run = RunIn(m_folder.Path(), std::string(tool.path) + " " + tool.before + " --help");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("sage")) << "the usage on standard output";
    EXPECT_EQ(run.err, "");
    // Nothing was written where the tool ran (only the captured outputs were there).
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()))
        << (*std::filesystem::directory_iterator(m_folder.Path())).path();
}

TEST_P(ToolCommandLine, AnUnknownOptionIsNamed) {
    const Tool& tool = GetParam();
    const Outputs run =
        RunIn(m_folder.Path(), std::string(tool.path) + " " + tool.before + " --frobnicate 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("--frobnicate"));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCommandLine, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadValue {
    const char* name;
    const char* tool;
    const char* arguments;
    const char* named;  ///< what the one line must say
};

const BadValue kBadValues[] = {
    {"DrawView", WINKYR_TOOL_KYR_GROUND_FILE, "draw site.dat out.png --view top",
     "\"top\" is no value for --view"},
    {"DrawWidth", WINKYR_TOOL_KYR_GROUND_FILE, "draw site.dat out.png --width 20",
     "\"20\" is no value for --width"},
    {"DrawWidthText", WINKYR_TOOL_KYR_GROUND_FILE, "draw site.dat out.png --width 800px",
     "\"800px\" is no value for --width"},
    {"DrawUnits", WINKYR_TOOL_KYR_GROUND_FILE, "draw site.dat out.png --units yards",
     "\"yards\" is no value for --units"},
    {"DrawPicture", WINKYR_TOOL_KYR_GROUND_FILE, "draw site.dat out.gif",
     "\"out.gif\" is no picture to draw"},
    {"DrawRenderedSvg", WINKYR_TOOL_KYR_GROUND_FILE, "draw site.dat out.svg --view 3d",
     "--view 3d draws a PNG"},
    {"DxfUnits", WINKYR_TOOL_KYR_GROUND_FILE, "dxf site.dat out.dxf --units yards",
     "\"yards\" is no value for --units"},
    {"AcquireFunction", WINKYR_TOOL_KYR_ACQUIRE, "--port /dev/null --case x --function 12",
     "\"12\" is no value for --function"},
    {"AcquireMissingCase", WINKYR_TOOL_KYR_ACQUIRE, "--port /dev/null", "--case FOLDER/NAME is missing"},
    {"PlotSize", WINKYR_TOOL_KYR_PLOT, "--case x.DTG --out y.png --size 800",
     "\"800\" is no value for --size"},
    {"PlotPicture", WINKYR_TOOL_KYR_PLOT, "--case x.DTG --out y.jpg", "\"y.jpg\" is no value for --out"},
    {"RenderWidth", WINKYR_TOOL_DFE_RENDER, "form.DFE out.png wide", "\"wide\" is no value for WIDTH"},
    {"SoilLayers", WINKYR_TOOL_KYR_SOIL, "fit site.srd --layers 4", "\"4\" is no value for --layers"},
};

class ToolBadValue : public ::testing::TestWithParam<BadValue> {};

TEST_P(ToolBadValue, IsNamedInOneLine) {
    const BadValue& c = GetParam();
    commontest::TempFolder folder(std::string("toolbadvalue_") + c.name);
    const Outputs run = RunIn(folder.Path(), std::string(c.tool) + " " + c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.named));
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Values, ToolBadValue, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
