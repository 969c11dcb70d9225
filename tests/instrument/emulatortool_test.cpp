// The unit emulator's command line: its help names every option and fault with an example, and
// values it cannot use are refused before a terminal is opened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using ::testing::HasSubstr;

struct ToolRun {
    std::string output;
    int status = -1;
};

ToolRun RunEmulator(const std::string& arguments) {
    ToolRun run;
    std::FILE* pipe = popen((std::string(WINKYR_UNIT_EMULATOR) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(UnitEmulatorTool, HelpExplainsEveryOptionAndFault) {
    const ToolRun help = RunEmulator("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word :
         {"--model", "--serial", "--baud", "--current", "--noise", "--fault", "bad-check", "short-block",
          "missing-block", "missing-prompt", "missing-trailer", "silent", "never-charged", "reset-not-ok",
          "reject-uploads=N", "other-serial=N", "Example"})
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
        {"--serial 1000", "the serial number must be 1 to 999"},
        {"--model 5001", "the model must be 2001, 3001 or 4001"},
        {"--serial 99", "serial number 99 belongs to no model"},
        {"--baud", "--baud needs a value"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunEmulator(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_THAT(run.output, HasSubstr(c.message)) << c.arguments;
        EXPECT_THAT(run.output, HasSubstr("--help")) << c.arguments;
    }
}

}  // namespace
