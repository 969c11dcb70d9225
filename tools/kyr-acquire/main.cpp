// kyr-acquire --port PATH --case FOLDER/NAME [--function N]
//
// Runs a measurement without windows against the unit on the serial device PATH, with the link at
// the highest rate of the serial baud-rate table: a new case of
// instrument function N (0, Ground Impedance, when not given) with the function's default set-up,
// every question answered with its default. Writes the case files and prints, for each probe and
// frequency of the reduced data, "XFER <probe> <frequency Hz> <real ohms> <imaginary ohms>".
// Messages the program showed go to the error output. Exit status 0 after a completed measurement.

#include <cstdio>
#include <memory>
#include <string>

#include "tools/kyr-acquire/acquiresession.h"
#include "tools/kyr-acquire/headlessservices.h"
#include "tools/toolsupport/commandline.h"

namespace {

constexpr char kTool[] = "kyr-acquire";
constexpr char kUsage[] =
    "usage: kyr-acquire --port PATH --case FOLDER/NAME [--function N]\n"
    "  Measures a new case of instrument function N (0 Ground Impedance unless told, 0 to 11) against\n"
    "  the unit on the serial device PATH (the unit emulator's path too), writes the case files and\n"
    "  prints XFER <probe> <frequency Hz> <real ohms> <imaginary ohms> for each reduced value.\n";

}  // namespace

int main(int argc, char** argv) {
    if (toolsupport::AsksForHelp(argc, argv))
        return toolsupport::ShowUsage(kUsage);
    std::string port, casePath;
    int function = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option != "--port" && option != "--case" && option != "--function")
            return toolsupport::RefuseOption(kTool, option);
        if (i + 1 >= argc)
            return toolsupport::RefuseCommandLine(kTool, option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--port")
            port = value;
        else if (option == "--case")
            casePath = value;
        else if (!toolsupport::ParseWholeNumber(value, 0, 11, function))
            return toolsupport::RefuseCommandLine(
                kTool, toolsupport::BadValueText(option, value, "an instrument function 0 to 11"));
    }
    if (port.empty())
        return toolsupport::RefuseCommandLine(kTool, "--port PATH is missing");
    if (casePath.empty())
        return toolsupport::RefuseCommandLine(kTool, "--case FOLDER/NAME is missing");

    kyracquire::HeadlessServices services;

    int status = 1;
    {
        kyracquire::AcquireSession session;
        if (!session.Connect(port)) {
            std::fprintf(stderr, "%s\n", session.Error().c_str());
        } else if (!session.NewCase(casePath, function)) {
            std::fprintf(stderr, "cannot create the case %s\n", casePath.c_str());
        } else if (session.Measure()) {
            for (const auto& value : session.Transfers())
                std::printf("%s\n", kyracquire::FormatTransfer(value).c_str());
            status = 0;
        } else if (!session.Daq().sRunErrorText.empty()) {
            std::fprintf(stderr, "%s\n", session.Daq().sRunErrorText.c_str());
        }
    }
    return services.Finish(status);
}
