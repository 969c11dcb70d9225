// File formats of the soil interpretation: the soil data file of the measurements and the text
// exports of a measured six-probe set-up.
#include <charconv>
#include <filesystem>

#include "soil/csoil.h"
#include "soil/gsimsoilcase.h"
#include "tests/common/testsupport.h"
#include "tests/locale/fileformat.h"

namespace localetest {
namespace {

constexpr double kFoot = 0.3048;
constexpr double kInch = 0.0254;

// One Schlumberger-Palmer record: spacings in feet, rod length in inches, resistance and
// resistivity as the file keeps them.
bool WriteSoilData(const std::string& path) {
    CSoil soil(nullptr, nullptr, nullptr);
    CSoilMeasurement m;
    m.dSpacing = 12.5 * kFoot;
    m.dCurrentSpacing = 40.25 * kFoot;
    m.dLength = 6.5 * kInch;
    m.dRawOhms = 0.125;
    m.dRawRho = 345.75;
    soil.vSoilMeas.push_back(m);
    return soil.Schlumberger_ExportSrd(path) == 1;
}

std::string ReadSoilData(const std::string& path) {
    CSoil soil(nullptr, nullptr, nullptr);
    if (soil.Schlumberger_ImportSrd(path) != 1 || soil.vSoilMeas.size() != 1)
        return "the soil data file was not read";
    const CSoilMeasurement& m = soil.vSoilMeas[0];
    Differences d;
    // Lengths with three decimals of feet or inches.
    d.Number("spacing", m.dSpacing, 12.5 * kFoot, 1e-9);
    d.Number("current spacing", m.dCurrentSpacing, 40.25 * kFoot, 1e-9);
    d.Number("rod length", m.dLength, 6.5 * kInch, 1e-9);
    d.Number("resistance", m.dRawOhms, 0.125);
    d.Number("resistivity", m.dRawRho, 345.75);
    return d.Str();
}

// A set-up on the x axis, current electrodes at -30 and +30 m, probes at 2.5, 5, 7.5 m on either
// side; every probe reads 1.25 + 0.5 i ohms at the exported sample.
GsimSoilCase SixProbeCase() {
    GsimSoilCase c;
    const double x[9] = {-30, 30, 2.5, 5, 7.5, -2.5, -5, -7.5, 0};
    for (double at : x)
        c.vGroups.push_back({{at, 0.0, 0.25, 0.0127}});
    c.vProbeTransfer.assign(6, std::vector<std::complex<double>>(4, {1.25, 0.5}));
    c.dFreqStep = 20.0;
    c.sCasePath = "/cases/NORTH";
    return c;
}

// The exports are named by the program in the folder they are given: written beside `path` and
// moved there.
bool WriteExport(const std::string& path, int (*exporter)(const GsimSoilCase&, const std::string&),
                 const char* name) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (exporter(SixProbeCase(), folder.string() + "/") != 1)
        return false;
    std::error_code error;
    std::filesystem::rename(folder / name, path, error);
    return !error;
}

// The program only writes the exports: the first row of numbers is read back with std::from_chars,
// which knows no locale.
std::vector<double> FirstRow(const std::string& path) {
    const std::string text = commontest::ReadBytes(path);
    const std::size_t start = text.find("----\r\n");
    std::vector<double> row;
    if (start == std::string::npos)
        return row;
    const char* p = text.data() + start + 6;
    const char* end = text.data() + text.find("\r\n", start + 6);
    while (p < end) {
        while (p < end && *p == ' ')
            ++p;
        double v = 0;
        const auto read = std::from_chars(p, end, v);
        if (read.ec != std::errc() || (read.ptr < end && *read.ptr != ' '))
            return {};
        row.push_back(v);
        p = read.ptr;
    }
    return row;
}

constexpr double kFeetPerMetre = 3.28083989501312;

bool WriteWennerExport(const std::string& path) {
    return WriteExport(path, ExportWennerData, "WennerData.txt");
}

std::string ReadWennerExport(const std::string& path) {
    const std::vector<double> row = FirstRow(path);
    if (row.size() != 3)
        return "the first row has " + std::to_string(row.size()) + " numbers that read whole";
    const double d = 2.5;
    const double a = 30.0;
    Differences diff;
    diff.Number("spacing", row[0], 2 * d * kFeetPerMetre, 1e-4);
    diff.Number("resistance", row[1], (0.5 / d) / (1.0 / (a - d) - 1.0 / (a + d)) * 1.25, 1e-4);
    diff.Number("phase", row[2], std::atan2(0.5, 1.25) * 180 / M_PI, 1e-2);
    return diff.Str();
}

bool WriteSchlumbergerExport(const std::string& path) {
    return WriteExport(path, ExportSchlumbergerData, "SchlumbergerData.txt");
}

std::string ReadSchlumbergerExport(const std::string& path) {
    const std::vector<double> row = FirstRow(path);
    if (row.size() != 4)
        return "the first row has " + std::to_string(row.size()) + " numbers that read whole";
    Differences diff;
    diff.Number("current spacing", row[0], 60 * kFeetPerMetre, 1e-4);
    diff.Number("probe spacing", row[1], 5 * kFeetPerMetre, 1e-4);
    diff.Number("resistance", row[2], 2.5, 1e-4);
    diff.Number("phase", row[3], std::atan2(0.5, 1.25) * 180 / M_PI, 1e-2);
    return diff.Str();
}

}  // namespace

std::vector<FileFormat> SoilFormats() {
    return {
        {"SoilDataFile", WriteSoilData, ReadSoilData},
        {"WennerExport", WriteWennerExport, ReadWennerExport},
        {"SchlumbergerExport", WriteSchlumbergerExport, ReadSchlumbergerExport},
    };
}

}  // namespace localetest
