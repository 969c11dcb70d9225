// Compiles a readable form text into a .DFE form file: dfe-compile <form.txt> <form.DFE>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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
    const std::filesystem::path target(argv[2]);
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << temporary << ": cannot be written\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::cerr << target << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
