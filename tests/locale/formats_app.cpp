// File formats of the program itself: its configuration file.
#include "app/configfile.h"
#include "tests/locale/fileformat.h"

namespace localetest {
namespace {

// The writer and the reader both take their values from here, so the comparison cannot drift from
// what was written. Every value has a fractional part: a reader that stopped at the decimal
// separator would turn 12.5 into 12 and be noticed.
ConfigSettings ConfigFixture() {
    ConfigSettings s;
    s.gridSpacing = 12.5;
    s.zMagnification = 2.25;
    s.symbolFactor = 0.75;
    s.snapSizeXY = 0.3048;
    s.snapSizeZ = 0.125;
    s.dxfOffset[0] = 1000.5;
    s.dxfOffset[1] = -250.25;
    s.dxfOffset[2] = 3.125;
    s.dxfSymbolSize = 1.5;
    s.dxfScaleFactor = 0.0254;
    return s;
}

bool WriteConfig(const std::string& path) {
    return WriteConfigFile(path, ConfigFixture());
}

std::string ReadConfig(const std::string& path) {
    ConfigSettings read;
    // A failed read returns its own message at once, so the defaults left in the settings are not
    // compared.
    if (!ReadConfigFile(path, read))
        return "the configuration file was not read";
    const ConfigSettings written = ConfigFixture();
    Differences d;
    d.Number("grid spacing", read.gridSpacing, written.gridSpacing);
    d.Number("z magnification", read.zMagnification, written.zMagnification);
    d.Number("symbol factor", read.symbolFactor, written.symbolFactor);
    d.Number("xy snap", read.snapSizeXY, written.snapSizeXY);
    d.Number("z snap", read.snapSizeZ, written.snapSizeZ);
    // The three axes share one label, so a reported difference has to be told apart by its values.
    for (int i = 0; i < 3; ++i)
        d.Number("drawing offset", read.dxfOffset[i], written.dxfOffset[i]);
    d.Number("drawing symbol size", read.dxfSymbolSize, written.dxfSymbolSize);
    d.Number("drawing scale", read.dxfScaleFactor, written.dxfScaleFactor);
    return d.Str();
}

}  // namespace

// The reader depends on the writer having filled the same path first.
std::vector<FileFormat> AppFormats() {
    return {
        {"ConfigurationFile", WriteConfig, ReadConfig},
    };
}

}  // namespace localetest
