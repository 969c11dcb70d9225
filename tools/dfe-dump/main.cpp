// Prints a .DFE form file as its readable form text: dfe-dump <form.DFE>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/dfetext.h"
#include "tools/toolsupport/commandline.h"

namespace {

// Reads the one form file named on the command line into memory and prints its readable text to
// standard output.
constexpr char kUsage[] =
    "usage: dfe-dump <form.DFE>\n"
    "  Prints a binary form file as its readable form text (data/forms/README.md).\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    // A status of zero or more ends the run; a negative one means carry on.
    if (const int status = toolsupport::ReadFileArguments(argc, argv, "dfe-dump", kUsage, 1, 1, files);
        status >= 0)
        return status;
    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::cerr << files[0] << ": cannot be read\n";
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::cout << forms::DumpDfeText(bytes);
    return std::cout ? 0 : 1;
}
