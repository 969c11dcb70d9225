// The tools that read cases find the ground model's element classes as the program does. Before,
// only the program and kyr-ground-file registered them: kyr-acquire reported "No ground element is
// named PROBE-1Y, ...: the apparent soil resistivity at these probes is not computed" for the probes
// of its own new case, and kyr-plot warned "no element class for code "SGR_ROD"; the record is kept
// as read" for every probe of a stored case that kyr-ground-file check reads cleanly.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/common/testsupport.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// The unit emulator as a program of its own, on a pseudo-terminal, for the length of a test.
class EmulatorProgram {
public:
    explicit EmulatorProgram(const commontest::TempFolder& folder) : m_output(folder.File("emulator.txt")) {
        const commontest::ProgramRun started = commontest::RunProgram(
            std::string(WINKYR_TOOL_KYR_UNIT_EMULATOR) + " --serial 40 >'" + m_output + "' 2>&1 & echo $!");
        m_pid = std::stoi(started.output);
        for (int i = 0; i < 200 && Path().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~EmulatorProgram() { ::kill(m_pid, SIGTERM); }
    EmulatorProgram(const EmulatorProgram&) = delete;
    EmulatorProgram& operator=(const EmulatorProgram&) = delete;

    /// The pseudo-terminal it answers on: the first line it prints.
    std::string Path() const {
        const std::string text = commontest::ReadBytes(m_output);
        const std::size_t end = text.find('\n');
        return end == std::string::npos ? std::string() : text.substr(0, end);
    }

private:
    std::string m_output;
    int m_pid = 0;
};

TEST(CaseTools, AcquireAndPlotFindTheProbesOfTheirCase) {
    commontest::TempFolder folder("casetools");
    EmulatorProgram unit(folder);
    ASSERT_FALSE(unit.Path().empty()) << commontest::ReadBytes(folder.File("emulator.txt"));

    const commontest::ProgramRun measured = commontest::RunProgram(
        std::string(WINKYR_TOOL_KYR_ACQUIRE) + " --port " + unit.Path() + " --case " + folder.File("SITE"));
    ASSERT_EQ(measured.status, 0) << measured.output;
    EXPECT_THAT(measured.output, HasSubstr("XFER 1Y "));
    EXPECT_THAT(measured.output, Not(HasSubstr("No ground element is named")));

    const std::string caseFile = folder.File("SITE.DTG");
    ASSERT_TRUE(std::filesystem::exists(caseFile));
    const commontest::ProgramRun plotted = commontest::RunProgram(
        std::string(WINKYR_TOOL_KYR_PLOT) + " --case " + caseFile + " --out " + folder.File("plot.png"));
    EXPECT_EQ(plotted.status, 0) << plotted.output;
    EXPECT_THAT(plotted.output, Not(HasSubstr("no element class")));
    EXPECT_THAT(plotted.output, Not(HasSubstr("kept as read")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("plot.png")));
}

}  // namespace
