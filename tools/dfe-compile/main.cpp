// Compiles a readable form text into a .DFE form file: dfe-compile <form.txt> <form.DFE>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/atomicfile.h"
#include "forms/dfetext.h"
#include "tools/toolsupport/commandline.h"

namespace {

constexpr char kUsage[] =
    "usage: dfe-compile <form.txt> <form.DFE>\n"
    "  Compiles a readable form text (data/forms/README.md) into the binary form file.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    if (const int status = toolsupport::ReadFileArguments(argc, argv, "dfe-compile", kUsage, 2, 2, files);
        status >= 0)
        return status;
    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::cerr << files[0] << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!forms::CompileDfeText(text.str(), bytes, error)) {
        std::cerr << files[0] << ":" << error << "\n";
        return 1;
    }
    // Written beside the target and renamed into place, so a failed run leaves no half file.
    if (!common::WriteFileAtomically(
            files[1], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}
