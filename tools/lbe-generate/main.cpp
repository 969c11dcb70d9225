// lbe-generate: writes the conductor data files <TYPE>.con of the data library from the
// construction and material of each size (conductorcatalogue.cpp), so that the installation ships
// a library derived from engineering formulas rather than typed in.
//
//     lbe-generate <output folder>
//
// Every record is checked before it is written: the diameter and the geometric mean radius that
// the library's look-ups derive from the printed reactance columns must agree with the printed
// diameter column. Exit status 0 on success, 1 on a failed check or write.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/conductorformulas.h"
#include "tools/lbe-generate/conductorcatalogue.h"
#include "tools/lbe-generate/conductorrecord.h"

namespace {

// Reads the printed line 1 back and checks the derived diameter against the diameter column.
bool CheckPrinted(const std::string& lines, const lbegen::ConductorRecord& rec) {
    char name[64];
    double dc, r60, x, xc, amp, area, diameter;
    if (std::sscanf(lines.c_str(), "%63s %lf %lf %lf %lf %lf %lf %lf", name, &dc, &r60, &x, &xc, &amp, &area,
                    &diameter) != 8)
        return false;
    const double derived = library::DiameterFromCapacitiveReactance(xc);
    const double gmr = library::GmrFromInductiveReactance(x);
    if (std::fabs(derived - diameter) >= 0.5e-4) {
        std::fprintf(stderr, "lbe-generate: %s: diameter %.6f from X' does not round to %.4f\n", name,
                     derived, diameter);
        return false;
    }
    if (std::fabs(gmr - rec.gmrFeet) > 1e-5 * rec.gmrFeet || gmr >= diameter / 24.0) {
        std::fprintf(stderr, "lbe-generate: %s: GMR %.7f ft from X does not match %.7f ft\n", name, gmr,
                     rec.gmrFeet);
        return false;
    }
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lbe-generate <output folder>\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "lbe-generate: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    for (const lbegen::ConductorType& type : lbegen::ShippedConductorTypes()) {
        std::string text = lbegen::FormatHeader(type.name);
        for (const lbegen::ConductorSize& size : type.sizes) {
            const lbegen::ConductorRecord rec = lbegen::MakeRecord(size);
            const std::string lines = lbegen::FormatRecord(rec);
            if (!CheckPrinted(lines, rec))
                return 1;
            text += lines;
        }
        const std::filesystem::path path = folder / (type.name + ".con");
        if (!WriteFile(path, text)) {
            std::fprintf(stderr, "lbe-generate: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
