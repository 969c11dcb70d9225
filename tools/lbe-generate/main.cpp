// lbe-generate: writes the data library's conductor files <TYPE>.con from the construction and
// material of each size (conductorcatalogue.cpp), and its cable library (cable data files, material
// files and cable configurations, cablelibrary.cpp), so that the installation ships a library
// derived from engineering formulas rather than typed in.
//
//     lbe-generate <output folder>
//
// Every conductor record is checked before it is written: the diameter and the geometric mean
// radius that the library's look-ups derive from the printed reactance columns must agree with the
// printed diameter column. Exit status 0 on success, 1 on a failed check or write.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/atomicfile.h"
#include "library/conductorfile.h"
#include "library/conductorformulas.h"
#include "library/lbetext.h"
#include "tools/lbe-generate/cablelibrary.h"
#include "tools/lbe-generate/conductorcatalogue.h"
#include "tools/lbe-generate/conductorrecord.h"
#include "tools/toolsupport/commandline.h"

namespace {

// Reads the printed line 1 back and checks the derived diameter against the diameter column.
bool CheckPrinted(const std::string& lines, const lbegen::ConductorRecord& rec) {
    const auto tokens = library::SplitLine(lines.substr(0, lines.find('\n')), library::kRecordTokens);
    if (tokens.size() != library::kRecordLineTokens)
        return false;
    const double x = library::TextToDouble(tokens[3]);
    const double xc = library::TextToDouble(tokens[4]);
    const double diameter = library::TextToDouble(tokens[7]);
    const double derived = library::DiameterFromCapacitiveReactance(xc);
    const double gmr = library::GmrFromInductiveReactance(x);
    if (std::fabs(derived - diameter) >= 0.5e-4) {
        std::fprintf(stderr, "lbe-generate: %s: diameter %.6f from X' does not round to %.4f\n",
                     rec.name.c_str(), derived, diameter);
        return false;
    }
    if (std::fabs(gmr - rec.gmrFeet) > 1e-5 * rec.gmrFeet || gmr >= diameter / 24.0) {
        std::fprintf(stderr, "lbe-generate: %s: GMR %.7f ft from X does not match %.7f ft\n",
                     rec.name.c_str(), gmr, rec.gmrFeet);
        return false;
    }
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::string error;
    if (common::WriteFileAtomically(path.string(), text, &error))
        return true;
    std::fprintf(stderr, "lbe-generate: %s\n", error.c_str());
    return false;
}

constexpr char kUsage[] =
    "usage: lbe-generate <output folder>\n"
    "  Writes the conductor files and the cable library of the data library into the folder.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    if (const int status = toolsupport::ReadFileArguments(argc, argv, "lbe-generate", kUsage, 1, 1, files);
        status >= 0)
        return status;
    const std::filesystem::path folder = files[0];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "lbe-generate: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    for (const lbegen::ConductorType& type : lbegen::ShippedConductorTypes()) {
        std::string text = library::ConductorFileHeader(type.name, type.notes);
        for (const lbegen::ConductorSize& size : type.sizes) {
            const lbegen::ConductorRecord rec = lbegen::MakeRecord(size);
            const std::string lines = lbegen::FormatRecord(rec);
            if (!CheckPrinted(lines, rec))
                return 1;
            text += lines;
        }
        if (!WriteFile(folder / (type.name + ".con"), text))
            return 1;
    }
    for (const lbegen::LibraryFile& file : lbegen::CableLibraryFiles())
        if (!WriteFile(folder / file.name, file.text))
            return 1;
    return 0;
}
