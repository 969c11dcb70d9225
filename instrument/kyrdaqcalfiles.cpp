// The unit's own files in the factory data folder: the unit calibration file (".cal", also the
// layout of a case's ".FC" copy), the external CT calibration (".ctc"), the DC offsets (".dco") and
// the voltage gain factors (".vgf").

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/textfile.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/keyline.h"
#include "instrument/kyrdaq.h"

namespace {

using common::CFormat;

constexpr char kTimeFormat[] = "%m/%d/%Y %H:%M:%S";
const std::string kCalDashes(43, '-');
const std::string kCtDashes(55, '-');
const std::string kOffsetDashes(42, '-');

std::string Now() {
    return FormatTimeText(static_cast<std::int64_t>(std::time(nullptr)), kTimeFormat);
}

void Line(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

/// Where a unit file is found: the user's copy first, then the installation's; a file found in
/// neither is named in the user's folder, where the program writes it.
std::string UnitFilePath(const std::string& name) {
    if (auto found = common::FindFactoryFile(name))
        return *found;
    return common::UserRoot() + name;
}

/// Unit files are written into the user's folder (the installation is read-only); the name then
/// points at the new file.
std::string UnitFileWritePath(const std::string& path) {
    const std::string factory = GetFactoryDataDir();
    if (path.compare(0, factory.size(), factory) == 0)
        return common::UserRoot() + path.substr(factory.size());
    return path;
}

bool WriteUnitFile(SharedLinkText& name, const std::string& text) {
    const std::string path = UnitFileWritePath(name.Get());
    std::error_code ignored;
    std::filesystem::create_directories(GetDirectoryPart(path), ignored);
    if (!common::WriteFileAtomically(path, text))
        return false;
    name.Set(path);
    return true;
}

/// A missing file the run can do without: OK goes on (1), Cancel stops (0).
int AskToGoOn(const std::string& text) {
    return KyrMessageBox(text, platform::MessageButtons::OkCancel) == platform::MessageResult::Ok ? 1 : 0;
}

int ValueCount(int model) {
    return model == 2001 ? 3 : 6;
}

}  // namespace

int KyrDaq::BuildCalibrationFileNames() {
    g_CalFileName.Set(UnitFilePath(CFormat("kyrd_%03d.cal", g_CaseSerialNumber)));
    g_CtCalFileName.Set(UnitFilePath(CFormat("kyrd_%03d.ctc", g_CaseSerialNumber)));
    g_DcoFileName.Set(UnitFilePath(CFormat("kyr_%03d.dco", g_CaseSerialNumber)));
    g_VgfFileName.Set(UnitFilePath(CFormat("kyr_%03d.vgf", g_CaseSerialNumber)));
    return 1;
}

// --- Unit calibration file -------------------------------------------------------------------------

int KyrDaq::ReadCalData(const std::string& path, int showMessages) {
    switch (iCaseKyrUnitID) {
        case 2001:
            return ReadCalData2001(path, showMessages);
        case 3001:
            return ReadCalData3001(path, showMessages);
        case 4001:
            return ReadCalData4001(path, showMessages);
        default:
            KyrMessageBox(CFormat("Invalid iCaseKyrUnitID (%d) in KyrDaq::ReadCalData()", iCaseKyrUnitID));
            return 0;
    }
}

int KyrDaq::ReadCalData2001(const std::string& path, int showMessages) {
    return ReadCalDataOfModel(path, showMessages, 2001);
}
int KyrDaq::ReadCalData3001(const std::string& path, int showMessages) {
    return ReadCalDataOfModel(path, showMessages, 3001);
}
int KyrDaq::ReadCalData4001(const std::string& path, int showMessages) {
    return ReadCalDataOfModel(path, showMessages, 4001);
}

int KyrDaq::ReadCalDataOfModel(const std::string& path, int showMessages, int model) {
    common::TextFile file;
    if (!file.OpenForReading(path)) {
        if (showMessages)
            KyrMessageBox("Factory calibration data file " + path + " not found.");
        return 0;
    }
    UnitCalibration cal = *this;
    int serial = g_CaseSerialNumber;
    const int values = ValueCount(model);
    const int phaseTokens = model == 2001 ? 6 : model == 3001 ? 9 : 7;
    std::string raw;
    for (int number = 1; file.ReadLine(raw); ++number) {
        if (raw.size() < 2 || raw[0] == '!')
            continue;
        std::string text = raw;
        std::replace(text.begin(), text.end(), ':', ' ');
        const KeyLine line(text);
        if (line.Count() == 0)
            continue;
        const std::string& key = line.Key();
        bool proper = true;
        if (key == "END") {
            break;
        } else if (key == "CAL_FACTOR" || key == "RV_SERIES" || key == "RV_SHUNT") {
            auto& field = key == "CAL_FACTOR"  ? cal.CAL_FACTOR
                          : key == "RV_SERIES" ? cal.RV_SERIES
                                               : cal.RV_SHUNT;
            proper = line.Count() >= values + 1;
            for (int c = 0; proper && c < values; ++c)
                field[static_cast<std::size_t>(c)] = line.Real(c + 1);
        } else if (key == "PHASE_CAL_FREQ") {
            proper = line.Count() >= 2;
            line.Read(1, cal.PHASE_CAL_FREQ);
        } else if (key == "PHASE_COR") {
            const int g = line.Int(1);
            // A gain index outside the table has no column to go to.
            proper = line.Count() >= phaseTokens && (model == 4001 || (g >= 0 && g < kPhaseColumns));
            if (proper && model == 4001) {
                for (int c = 0; c < 6; ++c)
                    cal.dPhaseCor4001[static_cast<std::size_t>(c)] = line.Real(c + 1);
            } else if (proper) {
                const auto column = static_cast<std::size_t>(g);
                cal.PHASE_COR[6][column] = line.Real(2);
                for (int c = 0; c < values; ++c)
                    cal.PHASE_COR[static_cast<std::size_t>(c)][column] = line.Real(c + 3);
            }
        } else if (key == "SERIAL_NUMBER") {
            proper = line.Count() >= 2;
            line.Read(1, serial);
        } else if (key == "UNIT_ID") {
            const int unit = line.Int(1);
            if (unit != iCaseKyrUnitID) {
                if (model == 4001)
                    KyrMessageBox(CFormat("Inconsistent iCaseKyrUnitID in KyrDaq::ReadCalData4001 (%d, %d)",
                                          iCaseKyrUnitID, unit));
                else
                    KyrMessageBox(CFormat("Inconsistent iCaseKyrUnitID in KyrDaq::ReadCalData%d", model));
            }
        } else {
            proper = false;
        }
        if (!proper) {
            if (showMessages)
                KyrMessageBox(
                    CFormat("Improper Data in file %s:\nLine %d: %s", path.c_str(), number, raw.c_str()));
            return 0;
        }
    }
    static_cast<UnitCalibration&>(*this) = cal;
    g_CaseSerialNumber = serial;
    return 1;
}

int KyrDaq::WriteCalData(const std::string& path) {
    switch (iCaseKyrUnitID) {
        case 2001:
            return WriteCalData2001(path);
        case 3001:
            return WriteCalData3001(path);
        case 4001:
            return WriteCalData4001(path);
        default:
            KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::WriteCalData()");
            return 0;
    }
}

int KyrDaq::WriteCalData2001(const std::string& path) {
    // A file under no serial number could never be found again: refuse it before writing.
    if (g_CaseSerialNumber < 1) {
        KyrMessageBox("Invalid Serial Number");
        return 0;
    }
    return WriteCalDataOfModel(path, 2001);
}
int KyrDaq::WriteCalData3001(const std::string& path) {
    return WriteCalDataOfModel(path, 3001);
}
int KyrDaq::WriteCalData4001(const std::string& path) {
    return WriteCalDataOfModel(path, 4001);
}

int KyrDaq::WriteCalDataOfModel(const std::string& path, int model) {
    const int values = ValueCount(model);
    auto row = [values](const char* key, const std::array<double, 6>& field, bool sevenDecimals) {
        std::string line = key;
        for (int c = 0; c < values; ++c) {
            const double v = field[static_cast<std::size_t>(c)];
            line += (c == 0 ? "" : "  ") + (sevenDecimals ? CFormat("%.7f", v) : CFormat("%.3f", v));
        }
        return line;
    };
    std::string text;
    Line(text, "!Digital KYR Calibration File");
    Line(text, "!" + kCalDashes);
    Line(text, "!Last Calibration: " + Now());
    Line(text, "!" + kCalDashes);
    if (model != 2001) {
        Line(text, CFormat("SERIAL_NUMBER %d", g_CaseSerialNumber));
        Line(text, CFormat("UNIT_ID %d", iCaseKyrUnitID));
    }
    Line(text, row("CAL_FACTOR    ", CAL_FACTOR, true));
    Line(text, row("RV_SERIES     ", RV_SERIES, false));
    Line(text, row("RV_SHUNT      ", RV_SHUNT, false));
    if (model == 2001)
        Line(text, CFormat("SERIAL_NUMBER %d", g_CaseSerialNumber));
    Line(text, CFormat("PHASE_CAL_FREQ %.3f", PHASE_CAL_FREQ));
    if (model == 4001) {
        std::string line = "PHASE_COR ";
        for (double v : dPhaseCor4001)
            line += CFormat(" %.6f", v);
        Line(text, line);
    } else {
        const int gains = model == 2001 ? 8 : 4;
        for (int g = 0; g < gains; ++g) {
            const auto column = static_cast<std::size_t>(g);
            std::string line = CFormat("PHASE_COR %d %.6f", g, PHASE_COR[6][column]);
            for (int c = 0; c < values; ++c)
                line += CFormat(" %.6f", PHASE_COR[static_cast<std::size_t>(c)][column]);
            Line(text, line);
        }
    }
    Line(text, "!" + kCalDashes);

    const bool unitFile = path == g_CalFileName.Get();
    const bool written =
        unitFile ? WriteUnitFile(g_CalFileName, text) : common::WriteFileAtomically(path, text);
    if (!written) {
        KyrMessageBox("Cannot Create File: " + path);
        return 0;
    }
    return 1;
}

int KyrDaq::CheckCalibrationFile() {
    if (ReadCalData(g_CalFileName.Get(), 0))
        return 1;
    const int serial = g_CaseSerialNumber;
    KyrMessageBox(
        CFormat("The calibration data file for the unit with serial number #%d was not found\r\n", serial) +
        "Measurements can not be performed without the calibration data file.\r\n\r\n" +
        CFormat(
            "(a) Transfer the calibration file KYRD_%03d.CAL to directory DATAF and try again, OR\r\n\r\n",
            serial) +
        "(b) Calibrate the KYR using the Testing and Calibration Unit, and try again.");
    return 0;
}

// --- External CT calibration file ------------------------------------------------------------------

int KyrDaq::ReadCTCalData() {
    const std::string name = g_CtCalFileName.Get();
    common::TextFile file;
    if (!file.OpenForReading(name)) {
        KyrMessageBox("External CT calibration data file " + name + " not found.");
        return 0;
    }
    std::array<std::vector<double>, 3> freq;
    std::array<std::vector<Complex>, 3> value;
    constexpr int kMaxTokens = 16;
    std::string raw;
    while (file.ReadLine(raw)) {
        const KeyLine line(raw, kMaxTokens);
        if (line.IsComment() || line.Count() == 0)
            continue;
        const std::string& key = line.Key();
        if (key == "END")
            break;
        if (key == "SERIAL_NUMBER" && line.Int(1) != g_CaseSerialNumber) {
            // A table of another unit must not calibrate this one.
            KyrMessageBox("Inconsistent Kyr Serial Number in KyrDaq::ReadCTCalData");
            return 0;
        }
        if (key == "UNIT_ID" && line.Int(1) != iCaseKyrUnitID) {
            KyrMessageBox("Inconsistent iCaseKyrUnitID in KyrDaq::ReadCTCalData");
            return 0;
        }
        if (key != "CAL_DATA")
            continue;
        const int n = line.Int(1);
        const int d = line.Int(2);
        // Each entry takes a line of more than two bytes: a count beyond the rest of the file is damage.
        const long left = file.GetLength() - file.GetPosition();
        if (n < 2 || d < 0 || d > 2 || static_cast<long>(n) > left / 2 + 1) {
            KyrMessageBox("Invalid CT Calibration Data in " + name);
            break;
        }
        auto& f = freq[static_cast<std::size_t>(d)];
        auto& v = value[static_cast<std::size_t>(d)];
        f.assign(static_cast<std::size_t>(n), 0.0);
        v.assign(static_cast<std::size_t>(n), Complex{});
        for (int i = 0; i < n; ++i) {
            if (!file.ReadLine(raw)) {
                KyrMessageBox("Unexpected end of file in " + name);
                break;
            }
            const KeyLine entry(raw, kMaxTokens);
            if (entry.Count() < 3) {
                KyrMessageBox("Invalid calibration data in " + name);
                break;
            }
            f[static_cast<std::size_t>(i)] = entry.Real(0);
            v[static_cast<std::size_t>(i)] = {entry.Real(1), entry.Real(2)};
        }
    }
    for (const auto& table : freq) {
        if (table.empty()) {
            KyrMessageBox("WARNING: Incomplete calibration data in " + name);
            return 0;
        }
    }
    vCtCalFreq = std::move(freq);
    vCtCalValue = std::move(value);
    return 1;
}

int KyrDaq::WriteCTCalData() {
    std::string text;
    Line(text, "!Digital KYR External CT Calibration File");
    Line(text, "!" + kCtDashes);
    Line(text, "!Last Calibration: " + Now());
    Line(text, "!" + kCtDashes);
    Line(text, CFormat("SERIAL_NUMBER %d", g_CaseSerialNumber));
    Line(text, CFormat("UNIT_ID %d", iCaseKyrUnitID));
    for (int d = 0; d < 3; ++d) {
        const auto& f = vCtCalFreq[static_cast<std::size_t>(d)];
        const auto& v = vCtCalValue[static_cast<std::size_t>(d)];
        const std::size_t n = std::min(f.size(), v.size());
        Line(text, CFormat("CAL_DATA %d %d", static_cast<int>(n), d));
        for (std::size_t i = 0; i < n; ++i)
            Line(text, CFormat("%.6f %.6f %.6f", f[i], v[i].real(), v[i].imag()));
    }
    Line(text, "END");
    if (!WriteUnitFile(g_CtCalFileName, text)) {
        KyrMessageBox("Cannot Create CT Calibration File: " + g_CtCalFileName.Get());
        return 0;
    }
    return 1;
}

// --- DC-offset file --------------------------------------------------------------------------------

int KyrDaq::WriteDCOffsetFile() {
    if (iCaseKyrUnitID != 2001 && iCaseKyrUnitID != 3001 && iCaseKyrUnitID != 4001) {
        KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::WriteDCOffsetFile()");
        return 0;
    }
    std::string text;
    Line(text, "!KYR DC-Offset File");
    Line(text, "!Last Update: " + Now());
    Line(text, "!" + kOffsetDashes);
    if (iCaseKyrUnitID == 4001) {
        std::string line = "DC_OFFSET";
        for (int v : iDcOffset4001)
            line += CFormat(" %d", v);
        Line(text, line);
    } else {
        for (int g = 0; g < kGainSteps; ++g) {
            std::string line = CFormat("DC_OFFSET %d  ", g);
            for (int v : iDcOffset[static_cast<std::size_t>(g)])
                line += CFormat(" %d", v);
            Line(text, line);
        }
    }
    Line(text, "END");
    if (!WriteUnitFile(g_DcoFileName, text)) {
        KyrMessageBox("Cannot Create File: " + g_DcoFileName.Get());
        return 0;
    }
    return 1;
}

int KyrDaq::ReadDCOffsetFile() {
    common::TextFile file;
    if (!file.OpenForReading(g_DcoFileName.Get())) {
        sRunErrorText = std::string("DC Offset Calibration Data File Not Found.\n") +
                        "Please execute 'Null DC Offset' Command (file Menu).";
        return AskToGoOn(sRunErrorText);
    }
    auto offsets = iDcOffset;
    auto offsets4001 = iDcOffset4001;
    const bool model4001 = iCaseKyrUnitID == 4001;
    ForEachKeywordLine(file, "DC_OFFSET", [&](const KeyLine& line) {
        // Model 4001 keeps one row for every gain; the others a row per gain index.
        const int g = model4001 ? 0 : line.Int(1);
        const int first = model4001 ? 1 : 2;
        if (!model4001 && (!line.Has(1) || g < 0 || g >= kGainSteps))
            return;
        auto& row = model4001 ? offsets4001 : offsets[static_cast<std::size_t>(g)];
        const int n = std::min(line.Count() - first, kChannels);
        for (int c = 0; c < n; ++c)
            row[static_cast<std::size_t>(c)] = line.Int(c + first);
    });
    iDcOffset = offsets;
    iDcOffset4001 = offsets4001;
    return 1;
}

// --- Voltage-gain file -----------------------------------------------------------------------------

int KyrDaq::ReadVoltageGainFile() {
    common::TextFile file;
    if (!file.OpenForReading(g_VgfFileName.Get())) {
        sRunErrorText = std::string("Voltage Gain Calibration Data File Not Found.\n") +
                        "Please execute 'Voltage Gain Calibration' Command (file Menu).";
        return AskToGoOn(sRunErrorText);
    }
    auto factors = dChannelFactor;
    ForEachKeywordLine(file, "VG_FACTORS", [&factors](const KeyLine& line) {
        const int n = std::min(line.Count() - 1, kChannels);
        for (int j = 0; j < n; ++j)
            factors[static_cast<std::size_t>(j)] = line.Real(j + 1);
    });
    dChannelFactor = factors;
    return 1;
}

int KyrDaq::WriteVoltageGainFile() {
    std::string text;
    Line(text, "!KYR Voltage Gain Correction Factors");
    Line(text, "!Last Update: " + Now());
    Line(text, "!" + kOffsetDashes);
    std::string line = "VG_FACTORS";
    for (double f : dChannelFactor)
        line += CFormat(" %.8f", f);
    Line(text, line);
    Line(text, "END");
    if (!WriteUnitFile(g_VgfFileName, text)) {
        KyrMessageBox("Cannot Create File: " + g_VgfFileName.Get());
        return 0;
    }
    return 1;
}
