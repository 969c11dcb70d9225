// kyr-acquire --port PATH --case FOLDER/NAME [--function N]
//
// Runs a measurement without windows against the unit on the serial device PATH, with the link at
// the highest rate of the serial baud-rate table: a new case of
// instrument function N (0, Ground Impedance, when not given) with the function's default set-up,
// every question answered with its default. Writes the case files and prints, for each probe and
// frequency of the reduced data, "XFER <probe> <frequency Hz> <real ohms> <imaginary ohms>".
// Messages the program showed go to the error output. Exit status 0 after a completed measurement.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tools/kyr-acquire/acquiresession.h"
#include "tools/kyr-acquire/headlessservices.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: kyr-acquire --port PATH --case FOLDER/NAME [--function N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string port, casePath;
    int function = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = argv[i + 1];
        else if (option == "--case")
            casePath = argv[i + 1];
        else if (option == "--function")
            function = std::atoi(argv[i + 1]);
        else
            return Usage();
    }
    if (port.empty() || casePath.empty() || argc % 2 == 0 || function < 0 || function > 11)
        return Usage();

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
