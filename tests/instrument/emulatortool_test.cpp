// The unit emulator's command line: its help names every option and fault with an example, and
// values it cannot use are refused before a terminal is opened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/common/testsupport.h"

namespace {

using ::testing::HasSubstr;

commontest::ProgramRun RunEmulator(const std::string& arguments) {
    return commontest::RunProgram(std::string(WINKYR_UNIT_EMULATOR) + " " + arguments);
}

TEST(UnitEmulatorTool, HelpExplainsEveryOptionAndFault) {
    const commontest::ProgramRun help = RunEmulator("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word :
         {"--model",        "--serial",      "--baud",           "--current",       "--noise",
          "--stray",        "--test-kit",    "--generator",      "--fault",         "bad-check",
          "short-block",    "missing-block", "missing-prompt",   "missing-trailer", "silent",
          "never-charged",  "reset-not-ok",  "reject-uploads=N", "other-serial=N",  "slow-replies=N",
          "lost-at-step=N", "Example"})
        EXPECT_THAT(help.output, HasSubstr(word));
}

TEST(UnitEmulatorTool, RefusesValuesItCannotUse) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--fault slow", "no fault is named \"slow\""},
        {"--fault other-serial", "other-serial is given as other-serial=N"},
        {"--noise 2,5", "\"2,5\" is no value for --noise"},
        {"--stray 0", "\"0\" is no value for --stray"},
        {"--serial 1000", "the serial number must be 1 to 999"},
        {"--model 5001", "the model must be 2001, 3001 or 4001"},
        {"--serial 99", "serial number 99 belongs to no model"},
        {"--baud", "--baud needs a value"},
        {"--generator 0", "\"0\" is no value for --generator"},
    };
    for (const auto& c : cases) {
        const commontest::ProgramRun run = RunEmulator(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_THAT(run.output, HasSubstr(c.message)) << c.arguments;
        EXPECT_THAT(run.output, HasSubstr("--help")) << c.arguments;
    }
}

// `--model 3001` alone played serial 17, a 2001's serial, whose calibration the program then
// applied to a 3001: the measurement failed at the DC offsets. A model alone plays its shipped unit.
TEST(UnitEmulatorTool, AModelAlonePlaysItsShippedUnit) {
    const struct {
        const char* arguments;
        const char* line;
    } cases[] = {
        {"--model 2001", "KYR 2001, serial 017"}, {"--model 3001", "KYR 3001, serial 040"},
        {"--model 4001", "KYR 4001, serial 060"}, {"--model 3001 --serial 17", "KYR 3001, serial 017"},
        {"--serial 45", "KYR 3001, serial 045"},  {"", "KYR 2001, serial 017"},
    };
    for (const auto& c : cases) {
        // The emulator answers until it is interrupted: `timeout` interrupts it once it has started.
        const commontest::ProgramRun run = commontest::RunProgram(
            "timeout -s INT 1 " + std::string(WINKYR_UNIT_EMULATOR) + " " + c.arguments);
        EXPECT_THAT(run.output, HasSubstr(c.line)) << c.arguments;
    }
}

// A transfer list typed while the emulator runs changes the probes it names, the others keep
// theirs; a line that is no list is refused and changes nothing.
TEST(UnitEmulatorTool, TransferListsTypedWhileItRunsChangeTheProbes) {
    const commontest::ProgramRun run =
        commontest::RunProgram("printf '1Y=2.5,3b=-0.1\\n4Y=1\\n\\n 2Y=0.7 \\n' | timeout -s INT 1 " +
                               std::string(WINKYR_UNIT_EMULATOR) + " --serial 40 --transfer 1B=-2");
    EXPECT_THAT(run.output,
                HasSubstr("the probes now measure 1Y=2.5,2Y=0.4,3Y=0.3,1B=-2,2B=0.35,3B=-0.1 ohms"));
    EXPECT_THAT(run.output,
                HasSubstr("the probes now measure 1Y=2.5,2Y=0.7,3Y=0.3,1B=-2,2B=0.35,3B=-0.1 ohms"));
    EXPECT_THAT(run.output,
                HasSubstr("\"4Y=1\" is no list of PROBE=OHMS (probes 1Y to 3B); the probes measure "
                          "what they did"));
}

}  // namespace
