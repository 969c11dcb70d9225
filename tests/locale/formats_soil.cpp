// File formats of the soil interpretation: the soil data file of the measurements.
#include "soil/csoil.h"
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

}  // namespace

std::vector<FileFormat> SoilFormats() {
    return {
        {"SoilDataFile", WriteSoilData, ReadSoilData},
    };
}

}  // namespace localetest
