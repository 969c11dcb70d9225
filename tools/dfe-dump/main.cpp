// Prints a .DFE form file as its readable form text: dfe-dump <form.DFE>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "forms/dfetext.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: dfe-dump <form.DFE>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::cout << forms::DumpDfeText(bytes);
    return std::cout ? 0 : 1;
}
