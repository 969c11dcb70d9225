// Compiles a readable form text into a .DFE form file: dfe-compile <form.txt> <form.DFE>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/atomicfile.h"
#include "forms/dfetext.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: dfe-compile <form.txt> <form.DFE>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!forms::CompileDfeText(text.str(), bytes, error)) {
        std::cerr << argv[1] << ":" << error << "\n";
        return 1;
    }
    // Written beside the target and renamed into place, so a failed run leaves no half file.
    if (!common::WriteFileAtomically(
            argv[2], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}
