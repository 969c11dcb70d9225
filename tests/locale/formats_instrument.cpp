// File formats of the acquisition: the case parameter file and the unit's calibration files.
#include <memory>

#include "common/appglobals.h"
#include "instrument/calibrationfilenames.h"
#include "tests/instrument/plaincase.h"
#include "tests/locale/fileformat.h"

namespace localetest {
namespace {

// ---------------------------------------------------------------- instrument

// The case set-up the instrument rows write: a unit 2001 with its calibration files beside `path`.
std::unique_ptr<PlainCase> UnitCase(const std::string& path) {
    // These are program-wide globals, so every writer and reader of this group goes through this
    // function and sets them again instead of relying on what an earlier row left. Both numbers
    // are in place before InitKyrDaq runs.
    g_CaseSerialNumber = 17;
    iCaseKyrUnitID = 2001;
    auto unit = std::make_unique<PlainCase>();
    unit->daq.InitKyrDaq();
    // The current-transformer and voltage gain functions take no path, so the file reaches them
    // through these globals. All four names point at the row's one file.
    g_CalFileName.Set(path);
    g_CtCalFileName.Set(path);
    g_DcoFileName.Set(path);
    g_VgfFileName.Set(path);
    return unit;
}

bool WriteCaseParameters(const std::string& path) {
    auto unit = UnitCase(path);
    KyrDaq& daq = unit->daq;
    daq.TITLE = "Site 1";
    // The values are assigned after UnitCase has initialised the unit, so the initialisation
    // cannot overwrite them.
    daq.CUR_SENSE_RESISTANCE = 0.125;
    daq.COHERENCE_THRESHOLD = 0.875;
    daq.HARMONIC_BANDWIDTH = 0.375;
    daq.V_INPUT_RESISTANCE = 86000.25;
    // The three arrays are each set at a different index, 0, 1 and 3, and the reader looks at the
    // same places, so a shifted column would be noticed.
    daq.dProbeAttenuation[0] = 0.179487;
    daq.CHAN_SUB_MULTIPLIER[1] = 1.5;
    daq.SLR_CONVERTER_DATA[3] = 0.25;
    return daq.WriteFileDT(path) == 1;
}

std::string ReadCaseParameters(const std::string& path) {
    auto unit = UnitCase(path);
    KyrDaq& daq = unit->daq;
    // This is a newly built case, so the values compared below come from the file and not from the
    // object that wrote it.
    if (daq.ReadFileDT(path, 1, 1) != 1)
        return "the case parameter file was not read";
    Differences d;
    d.Number("CUR_SENSE_RESISTANCE", daq.CUR_SENSE_RESISTANCE, 0.125);
    d.Number("COHERENCE_THRESHOLD", daq.COHERENCE_THRESHOLD, 0.875);
    d.Number("HARMONIC_BANDWIDTH", daq.HARMONIC_BANDWIDTH, 0.375);
    d.Number("V_INPUT_RESISTANCE", daq.V_INPUT_RESISTANCE, 86000.25);
    // 0.179487 has no exact binary form, unlike the other values here, and gets an explicit
    // tolerance.
    d.Number("attenuator factor", daq.dProbeAttenuation[0], 0.179487, 1e-12);
    d.Number("CHAN_SUB_MULTIPLIER", daq.CHAN_SUB_MULTIPLIER[1], 1.5);
    d.Number("SLR_CONVERTER_DATA", daq.SLR_CONVERTER_DATA[3], 0.25);
    return d.Str();
}

bool WriteUnitCalibration(const std::string& path) {
    auto unit = UnitCase(path);
    KyrDaq& daq = unit->daq;
    for (int c = 0; c < 6; ++c) {
        // Each channel gets its own value, so a mixed-up channel shows. The steps of 1/64 are
        // exact in binary: channel 2 gets 0.875 + 2/64 = 0.90625.
        daq.CAL_FACTOR[c] = 0.875 + c / 64.0;
        daq.RV_SERIES[c] = 9800.25 + c;
        for (int g = 0; g < 8; ++g)
            daq.PHASE_COR[c][g] = (c + g) / 64.0;
    }
    daq.PHASE_CAL_FREQ = 256.5;
    return daq.WriteCalData(path) == 1;
}

std::string ReadUnitCalibration(const std::string& path) {
    auto unit = UnitCase(path);
    KyrDaq& daq = unit->daq;
    if (daq.ReadCalData(path, 1) != 1)
        return "the calibration file was not read";
    Differences d;
    // Single elements away from the start of the arrays stand for the whole: the series value of
    // channel 1 is 9800.25 + 1, and the phase at channel 2, position 5 is (2 + 5) / 64 = 0.109375.
    d.Number("CAL_FACTOR", daq.CAL_FACTOR[2], 0.875 + 2 / 64.0);
    d.Number("RV_SERIES", daq.RV_SERIES[1], 9801.25);
    d.Number("PHASE_COR", daq.PHASE_COR[2][5], 7 / 64.0);
    d.Number("PHASE_CAL_FREQ", daq.PHASE_CAL_FREQ, 256.5);
    return d.Str();
}

bool WriteCtCalibration(const std::string& path) {
    auto unit = UnitCase(path);
    KyrDaq& daq = unit->daq;
    // All three entries get the same two-point curve, one complex value per frequency; the reader
    // checks the middle one.
    for (int g = 0; g < 3; ++g) {
        daq.vCtCalFreq[g] = {10.5, 100.25};
        daq.vCtCalValue[g] = {{0.5, -0.25}, {1.125, 0.0625}};
    }
    return daq.WriteCTCalData() == 1;
}

std::string ReadCtCalibration(const std::string& path) {
    auto unit = UnitCase(path);
    KyrDaq& daq = unit->daq;
    // Both values of the middle curve are indexed below, so their number is checked first.
    if (daq.ReadCTCalData() != 1 || daq.vCtCalValue[1].size() != 2)
        return "the CT calibration file was not read";
    Differences d;
    d.Number("frequency", daq.vCtCalFreq[1][0], 10.5);
    // The real part is taken from the second point and the imaginary part from the first, so both
    // points and both columns are covered, including a negative number.
    d.Number("real part", daq.vCtCalValue[1][1].real(), 1.125);
    d.Number("imaginary part", daq.vCtCalValue[1][0].imag(), -0.25);
    return d.Str();
}

bool WriteVoltageGains(const std::string& path) {
    auto unit = UnitCase(path);
    // Ten distinct factors, exact in binary: the last is 1 + 9/128 = 1.0703125.
    for (int j = 0; j < 10; ++j)
        unit->daq.dChannelFactor[j] = 1 + j / 128.0;
    return unit->daq.WriteVoltageGainFile() == 1;
}

std::string ReadVoltageGains(const std::string& path) {
    auto unit = UnitCase(path);
    if (unit->daq.ReadVoltageGainFile() != 1)
        return "the voltage gain file was not read";
    Differences d;
    // Every factor is compared, with its index in the label so that a difference names its
    // channel.
    for (int j = 0; j < 10; ++j)
        d.Number("factor " + std::to_string(j), unit->daq.dChannelFactor[j], 1 + j / 128.0);
    return d.Str();
}

}  // namespace

std::vector<FileFormat> InstrumentFormats() {
    return {
        {"CaseParameterFile", WriteCaseParameters, ReadCaseParameters},
        {"UnitCalibrationFile", WriteUnitCalibration, ReadUnitCalibration},
        {"CtCalibrationFile", WriteCtCalibration, ReadCtCalibration},
        {"VoltageGainFile", WriteVoltageGains, ReadVoltageGains},
    };
}

}  // namespace localetest
