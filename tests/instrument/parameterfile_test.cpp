// The case parameter file: its exact layout, a round trip of every field, and what the reader makes
// of damaged, older and unusual files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>

#include "common/cformat.h"
#include "common/datetimetext.h"
#include "tests/instrument/casefixture.h"

namespace {

using ::testing::ElementsAre;

/// Runs the test in UTC so that case dates print the same everywhere.
class UtcZone {
public:
    // Remembers any TZ already set, then calls tzset so that the C library takes up the new zone;
    // changing the variable alone need not affect later conversions.
    UtcZone() {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // An empty optional means that TZ was not set at all, which differs from being set to an empty
    // text, so the variable is removed in that case.
    ~UtcZone() {
        if (m_saved)
            ::setenv("TZ", m_saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_saved;
};

constexpr std::int64_t kMay5th2019 = 1557065000;  // 05/05/2019 14:03:20 UTC

class ParameterFile : public CaseTest {
protected:
    // As a fixture member it holds the zone for the whole test body and restores it when the
    // fixture is destroyed, also after a failed assertion.
    UtcZone m_utc;

    // Writes the text to the same scratch file each time and returns the reader's own result, so a
    // test can expect failure as well as success. The last argument of 1 makes the DATE line
    // count; BadDateIsAReadErrorThatChangesNothing shows the other setting.
    int Read(const std::string& text, int showMessages = 1) {
        commontest::WriteBytes(File("c.DTG"), text);
        return Daq().ReadFileDT(File("c.DTG"), showMessages, 1);
    }
    // Goes in front of a fixture's text to select the current layout; OldLayoutWithoutIdentifier
    // shows how a file without it is read.
    static std::string Id() { return "KYR_STANDARD_DATA_FILE_V98\r\n"; }
    /// Thickness and resistivity of the ground model's soil layers.
    std::vector<std::array<double, 2>> Layers() {
        // Reduced to plain pairs, thickness first, so that whole layer lists can be compared with
        // one expectation.
        std::vector<std::array<double, 2>> layers;
        for (const SoilLayer& l : Ground().CopySoilLayers())
            layers.push_back({l.dThickness, l.dResistivity});
        return layers;
    }
};

TEST_F(ParameterFile, NewCaseIsWrittenLineForLine) {
    Daq().TITLE = "Site 1";
    Daq().DATE = kMay5th2019;
    // One view gives one FRAME_ATTRIBUTES line and one WAVEFORM_ATRIBUTES line in the expected
    // text.
    Daq().viewCount = 1;
    // The last quantity index stands for "no quantity". It is computed, so adding quantities does
    // not break the expected text.
    const std::string none = common::CFormat("%d", g_PlotQuantityCount - 1);
    ASSERT_EQ(Daq().WriteFileDT(File("golden.DTG")), 1);
    std::string zeros;
    // A WAVEFORM_ATRIBUTES line carries the view's index followed by its 32 attribute values, all
    // zero here.
    for (int i = 0; i < 32; ++i)
        zeros += " 0";
    // Compares raw bytes, so line order, number of decimals, double spaces and CR LF endings are
    // all part of what must stay unchanged.
    EXPECT_EQ(commontest::ReadBytes(File("golden.DTG")),
              CrLf({"KYR_STANDARD_DATA_FILE_V98",
                    "TITLE Site 1",
                    "UNIT_ID 2001",
                    "SERIAL_NUMBER 17",
                    "VERSION WinKYR 7.5  - May 2019",
                    "DATE 05/05/2019 14:03:20",
                    "FUNCTION Ground Impedance",
                    "GR_MODEL_SKIP 0 0 0 0 0 0 0 0 0",
                    "ESTPAR_LINES 0.000 0.000",
                    "ESTPAR_MEASUREDRHO 0.000",
                    "ESTPAR_LEADDISTFCTR 0.000",
                    "ESTPAR_GNDSIZEFCTR 0.000",
                    "NSAM_POWER_OF_2 11",
                    "SAMPLING_RATE 8192.00",
                    "NITER_MEAS 10",
                    "NITER_CAL 5",
                    "FLG_MED_FILTER 1",
                    "WINDOW_FUNCTION 2",
                    "NOISE_BW_CODE 1",
                    "SOURCE_V_LEVEL 0",
                    "XFER_USING_CT 0",
                    "SOURCE_WAVEFORM 2",
                    "PROBE_MODEL 3",
                    "REM_INDUCTION 0",
                    "SOIL_ANAL_FREQ 20.000",
                    "CALIBR_TYPE 1",
                    "PHASE_CORRECTION 1",
                    "USE_HARMONICS 0",
                    "XFER_VOLTAGE_MODE 0",
                    "REDUCTION_METHOD 0",
                    "BAD_DATA_CRIT 0",
                    "SYSTEM_IMPEDANCE 0.000000000e+00 0.000000000e+00",
                    "SCC_HIGHSIDE 1.000000000e+03",
                    "KYR_BASE_FREQUENCY 60.00000",
                    "EXTERNAL_CT_GAIN_CODE 1",
                    "MANUAL_GAIN 0 0 0 0",
                    "V_INPUT_RESISTANCE 86000.00",
                    "CUR_SENSE_RESISTANCE 0.100000",
                    "VOLTAGE_PROBE_ATTENUATORS 0 0.179487 0.179487",
                    "COHERENCE_THRESHOLD 0.900000",
                    "HARMONIC_BANDWIDTH 0.400000",
                    "DIF_VPROBE_MODE 0",
                    "PROBE_USED_FLAG 1 1 1 1 1 1 1 1 1 1",
                    "RHO_LIMIT_FACTORS 0.0000 0.0000",
                    "DEPTH_LIMIT_FACTORS 0.0000 0.0000",
                    "CHAN_SUB_ACTIVE 0 0 0 0 0 0",
                    "CHAN_SUB_MULTIPLIER 1.000000 1.000000 1.000000 1.000000 1.000000 1.000000",
                    "SLR_CONVERTER_DATA 100.0000 80.0000 20.0000 0.1000",
                    "CHAN_SUB_CAL_MULT 1.000000 1.000000 1.000000 1.000000 1.000000 1.000000",
                    "FRAME_ATTRIBUTES 1 0 " + none + " " + none + " 1 0 0 1.0000 0 0 1",
                    "WAVEFORM_ATRIBUTES 0" + zeros,
                    "QEX_FILES",
                    "END"}));
}

TEST_F(ParameterFile, EveryFieldSurvivesARoundTrip) {
    KyrDaq& d = Daq();
    // The doubled space and the comma check that the title is read back as the rest of its line
    // and not split into words.
    d.TITLE = "Substation  North, bay 3";
    d.DATE = kMay5th2019;
    d.NSAM_POWER_OF_2 = 12, d.NITER_MEAS = 7, d.NITER_CAL = 3, d.FLG_MED_FILTER = 4, d.WINDOW_FUNCTION = 5;
    d.NOISE_BW_CODE = 3, d.SOURCE_V_LEVEL = -1, d.XFER_USING_CT = 1, d.SOURCE_WAVEFORM = 1, d.CALIBR_TYPE = 2;
    d.PHASE_CORRECTION = 2, d.USE_HARMONICS = 1, d.XFER_VOLTAGE_MODE = 1, d.REDUCTION_METHOD = 2;
    d.BAD_DATA_CRIT = 1, d.EXTERNAL_CT_GAIN_CODE = 3, d.MANUAL_GAIN = {1, 2, 3, 4};
    // The fractional values here and below fit within the decimals that the file prints, as
    // 50000.25 does with two. Exact comparison after reading is possible only for such values;
    // 50000.255 would come back rounded.
    d.V_INPUT_RESISTANCE = 50000.25, d.CUR_SENSE_RESISTANCE = 0.125, d.VOLTAGE_PROBE_ATTENUATORS = 1;
    d.dProbeAttenuation[0] = 0.25, d.dProbeAttenuation[1] = 0.5, d.COHERENCE_THRESHOLD = 0.75;
    d.HARMONIC_BANDWIDTH = 0.5, d.DIF_VPROBE_MODE = 1, d.PROBE_USED_FLAG = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    d.CHAN_SUB_ACTIVE = {1, 0, 0, 1, 0, 1}, d.CHAN_SUB_MULTIPLIER = {0.5, 1, 2, 1, 1, 0.25};
    d.CHAN_SUB_CAL_MULT = {1, 1.5, 1, 1, 1, 3}, d.SLR_CONVERTER_DATA = {90, 70, 10, 0.5};
    d.DO_PROBE_CAL = 1;
    d.viewCount = 5;
    // Every view gets different counts, quantities, zoom and scroll position, so values stored
    // under the wrong view are noticed. View 4, for example, has six channels, 4 to 9, and a zoom
    // of 5.5.
    for (int v = 0; v < 5; ++v) {
        CaseViewAttributes& view = d.views[v];
        view.channelCount = v + 2;
        for (int c = 0; c < view.channelCount; ++c)
            view.channels[c] = (c + v) % 10;
        view.firstQuantity = v, view.secondQuantity = 3 + v, view.firstQuantityMode = 2;
        view.secondQuantityMode = 1, view.plotMode = v % 2, view.zoom = 1.5 + v, view.scrollPosition = 40 * v;
        view.viewFlag1 = 1, view.viewFlag2 = 0;
        // Only every third attribute is set, so a shift by one position shows. In view 4,
        // attribute 3 is 7 and attribute 4 stays 0.
        for (int a = 0; a < 32; a += 3)
            view.waveformAttributes[a] = a + v;
    }
    AnalysisFileValues analysis;
    analysis.estparLines = {1.5, 2.25};
    analysis.estparMeasuredRho = 120.5, analysis.estparLeadDistFactor = 0.75,
    analysis.estparGndSizeFactor = 2;
    analysis.systemImpedance = {1.25, -0.5}, analysis.sccHighSide = 2500, analysis.baseFrequency = 50;
    analysis.modelSkip = {1, 0, 1, 1, 0, 0, 1, 0, 1};
    // These values do not belong to the acquisition object; the writer reaches them through its
    // links to the analysis and, from there, to the soil object.
    m_daq->analysis.SetFileValues(analysis);
    m_daq->soil.SetFileValues({2, 15.5, {1.5, 0.5}, {2.5, 0.25}});
    iCaseKyrUnitID = 3001;
    ASSERT_EQ(d.WriteFileDT(File("r.DTG")), 1);

    g_DeveloperTree = 1;  // the model skip flags are read in the developer layout only
    // Cleared after writing, so the 3001 expected below can only have come from the file.
    iCaseKyrUnitID = 0;
    auto fresh = MakeDaq();
    ASSERT_EQ(fresh->daq.ReadFileDT(File("r.DTG"), 1, 1), 1);
    // Copies just the CaseSetup part of the object, the part compared below. The flag is set by
    // hand because reading this file must leave it at 1, whereas a file with nothing but the
    // identifier leaves it at 0.
    CaseSetup expected = d;
    expected.hasModelFiles = 1;
    EXPECT_TRUE(static_cast<const CaseSetup&>(fresh->daq) == expected);
    EXPECT_EQ(fresh->analysis.FileValues(), analysis);
    // The angular frequency is not in the file but derived from the base frequency: 2 pi times 50
    // is about 314.16, not the 376.99 of the 60 Hz default.
    EXPECT_DOUBLE_EQ(fresh->analysis.Omega(), 2 * 3.14159265358979323846 * 50);
    EXPECT_EQ(fresh->soil.FileValues(), (SoilFileValues{2, 15.5, {1.5, 0.5}, {2.5, 0.25}}));
    EXPECT_EQ(iCaseKyrUnitID, 3001);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ParameterFile, ReaderEdgeCases) {
    // The fields each fixture below looks at, from a freshly built object.
    struct Case {
        const char* name;
        std::string body;
        // Receives the object after a successful read; a read that fails ends the test before the
        // check runs.
        std::function<void(const KyrDaq&)> check;
    };
    const int none = g_PlotQuantityCount - 1;
    // Each body is put after the identifier line and read into a new object, so a value the body
    // does not mention shows the default.
    const std::vector<Case> cases = {
        {"IdentifierOnly", "",
         [](const KyrDaq& d) {
             // With no view lines there are no views, and the iteration count keeps its default of
             // 10.
             EXPECT_EQ(d.viewCount, 0);
             EXPECT_EQ(d.hasModelFiles, 0);
             EXPECT_EQ(d.NITER_MEAS, 10);
         }},
        {"TitleWithoutText", "TITLE\r\n", [](const KyrDaq& d) { EXPECT_EQ(d.TITLE, "Undefined"); }},
        {"TitleOfOneCharacter", "TITLE x\r\n", [](const KyrDaq& d) { EXPECT_EQ(d.TITLE, "x"); }},
        {"KeysInAnyCase", "title Mixed Case\r\nniter_meas 4\r\n",
         [](const KyrDaq& d) {
             // Keys match in any case, but the value keeps the case it was written in.
             EXPECT_EQ(d.TITLE, "Mixed Case");
             EXPECT_EQ(d.NITER_MEAS, 4);
         }},
        {"ProbeModelIsAlwaysSmoothedDirect", "PROBE_MODEL 1\r\n",
         [](const KyrDaq& d) { EXPECT_EQ(d.PROBE_MODEL, 3); }},
        {"WaveformIndex32ChangesNothing", "WAVEFORM_ATRIBUTES 32 5 5 5\r\n",
         [](const KyrDaq& d) { EXPECT_EQ(d.views[31].waveformAttributes[0], 0); }},
        {"ExtraValuesAndUnknownKeysIgnored", "ESTPAR_LINES 1.0 2.0 3.0\r\nNEW_KEY 5\r\nNITER_CAL 2\r\n",
         [](const KyrDaq& d) { EXPECT_EQ(d.NITER_CAL, 2); }},
        {"LinesAfterEndAreNotRead", "END\r\nNITER_MEAS 3\r\n",
         [](const KyrDaq& d) { EXPECT_EQ(d.NITER_MEAS, 10); }},
        {"ShortFixedLineKeepsTheOtherValues", "MANUAL_GAIN 1 2\r\n",
         [](const KyrDaq& d) {
             // The two values missing from the line stay at the new object's zeros.
             EXPECT_EQ(d.MANUAL_GAIN, (std::array<int, 4>{1, 2, 0, 0}));
         }},
        {"OlderPlotFrame", "PLOT_FRAME 2 3 4 5 2.5 0 1 2\r\n",
         [](const KyrDaq& d) {
             ASSERT_EQ(d.viewCount, 1);
             EXPECT_EQ(d.views[0].channelCount, 3);
             EXPECT_EQ(d.views[0].secondQuantity, 3);
             // The zoom is the fifth value of this older line, while FRAME_ATTRIBUTES has it after
             // the channels, quantities and modes.
             EXPECT_EQ(d.views[0].zoom, 2.5);
         }},
        {"OlderPlotWindow", "PLOT_WINDOW 2 1.5\r\n",
         [none](const KyrDaq& d) {
             EXPECT_EQ(d.views[0].channelCount, 0);
             EXPECT_EQ(d.views[0].secondQuantity, none);
         }},
        // Damage the old reader wrote past its arrays with: more views than records, more channels
        // than a view has.
        {"MoreViewLinesThanRecords",
         [] {
             // The lambda is called on the spot to build the text. Line i names channel i % 10, so
             // the check can tell which lines were kept.
             std::string lines;
             for (int i = 0; i < 40; ++i)
                 lines += common::CFormat("FRAME_ATTRIBUTES 1 %d 0 0 1 0 0 1.0 0 0 1\r\n", i % 10);
             return lines;
         }(),
         [](const KyrDaq& d) {
             EXPECT_EQ(d.viewCount, 32);
             EXPECT_EQ(d.views[31].channels[0], 1);
         }},
        {"ChannelCountAboveTen",
         "FRAME_ATTRIBUTES 50 1 2 3 4 5 6 7 8 9 9 9 9\r\nPLOT_FRAME 1 1 1 1 1 " + std::string(30, '7') +
             " 1 2 3 4 5 6 7 8 9 1 2 3\r\n",
         [](const KyrDaq& d) {
             // Both lines still count as views, but each is cut to the ten channels a view can
             // hold. The run of thirty sevens is too large for any built-in integer type and must
             // not end the reading.
             EXPECT_EQ(d.viewCount, 2);
             EXPECT_EQ(d.views[0].channelCount, 10);
             EXPECT_EQ(d.views[1].channelCount, 10);
         }},
        {"ChannelCountBeyondTheLine", "FRAME_ATTRIBUTES 2147483647 4 5 6\r\n",
         [none](const KyrDaq& d) {
             ASSERT_EQ(d.viewCount, 1);
             EXPECT_EQ(d.views[0].channelCount, 3) << "only the channels the line carries";
             EXPECT_EQ(d.views[0].channels[2], 6);
             EXPECT_EQ(d.views[0].firstQuantity, none) << "no trailing values on the line";
         }},
        {"NegativeChannelCount", "FRAME_ATTRIBUTES -4 7 8 1 0 0 2.0 0 0 1\r\n",
         [](const KyrDaq& d) {
             // A negative count is taken as zero channels, so the next value, 7, is already the
             // first quantity and the later values fall into place up to the zoom of 2.0.
             EXPECT_EQ(d.views[0].channelCount, 0);
             EXPECT_EQ(d.views[0].firstQuantity, 7);
             EXPECT_EQ(d.views[0].zoom, 2.0);
         }},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure message, since all cases fail at the same place in
        // this loop.
        SCOPED_TRACE(c.name);
        // A new object for each case keeps values read by an earlier one from passing for
        // defaults.
        m_daq = MakeDaq();
        ASSERT_EQ(Read(Id() + c.body), 1);
        c.check(Daq());
    }
}

TEST_F(ParameterFile, DeveloperOnlyAndResetKeys) {
    // Set to values other than zero first, so that the zeros expected after reading prove a reset.
    Daq().DO_PROBE_CAL = 1;
    Daq().REDUCTION_METHOD = 2;
    ASSERT_EQ(Read(Id() + "GR_MODEL_SKIP 1 1 1\r\n"), 1);
    EXPECT_EQ(m_daq->analysis.FileValues().modelSkip[0], 0) << "ignored outside the developer layout";
    EXPECT_EQ(Daq().DO_PROBE_CAL, 0) << "a file without the line clears it";
    EXPECT_EQ(Daq().REDUCTION_METHOD, 0);
    // The same text is read again; only the layout flag differs, so it alone accounts for the
    // changed result.
    g_DeveloperTree = 1;
    ASSERT_EQ(Read(Id() + "GR_MODEL_SKIP 1 1 1\r\n"), 1);
    // A line with three flags sets the first three and leaves the other six at zero.
    EXPECT_EQ(m_daq->analysis.FileValues().modelSkip, (std::array<int, 9>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ParameterFile, OlderSoilLinesApplyOnce) {
    // The values are upper resistivity, lower resistivity and upper thickness, which gives layers
    // {4, 100} and {0, 300}. The second line would give {3, 1} and {0, 2}, so it must be ignored
    // once the first has been applied.
    ASSERT_EQ(Read(Id() + "SOIL_MODEL 100 300 4\r\nSOIL_MODEL 1 2 3\r\n"), 1);
    EXPECT_EQ(Layers(), (std::vector<std::array<double, 2>>{{4, 100}, {0, 300}}));
    // Here the values come in pairs of resistivity and thickness. The bottom layer has no lower
    // boundary, so its 9 is replaced by 0, and the SOIL_MODEL line that follows does not override
    // these layers.
    ASSERT_EQ(Read(Id() + "SOIL_MULTILAYER_MODEL 50 2 80 5 200 9\r\nSOIL_MODEL 1 2 3\r\n"), 1);
    EXPECT_EQ(Layers(), (std::vector<std::array<double, 2>>{{2, 50}, {5, 80}, {0, 200}}));
    ASSERT_EQ(Read(Id() + "SOIL_MULTILAYER_MODEL 50\r\n"), 1);
    // The three layers are those left by the previous read, as the object is not renewed in
    // between.
    EXPECT_EQ(Layers().size(), 3u) << "a line without a complete pair keeps the layers";
}

// Story: a DATE that could not be read escaped the old reader as an exception. It is a read error
// now, with the line named, and the case stays as it was.
TEST_F(ParameterFile, BadDateIsAReadErrorThatChangesNothing) {
    Daq().TITLE = "Before";
    Daq().NITER_MEAS = 9;
    // The title and iteration count stand before the bad date on purpose: they are read first, so
    // keeping the old values requires that nothing reaches the case until the whole file has been
    // accepted.
    const std::string text = Id() + "TITLE After\r\nNITER_MEAS 2\r\nDATE 13/45/2019 25:00:00\r\n";
    EXPECT_EQ(Read(text), 0);
    EXPECT_EQ(Daq().TITLE, "Before");
    EXPECT_EQ(Daq().NITER_MEAS, 9);
    // The message quotes the offending line as it stands in the file, which lets a user find it.
    EXPECT_THAT(Messages(),
                ElementsAre("Invalid Data in file " + File("c.DTG") + "\r\nData: DATE 13/45/2019 25:00:00"));
    commontest::WriteBytes(File("c.DTG"), text);
    // The text is the same and only the last argument changes, to 0, so the DATE line no longer
    // decides the outcome.
    EXPECT_EQ(Daq().ReadFileDT(File("c.DTG"), 1, 0), 1) << "a caller that wants no date is not stopped by it";
}

TEST_F(ParameterFile, FailuresAndTheirMessages) {
    EXPECT_EQ(Read(""), 0);
    EXPECT_TRUE(Messages().empty()) << "an empty file fails silently";
    EXPECT_EQ(Daq().ReadFileDT(File("missing.DTG"), 1, 1), 0);
    // Reads the missing file a second time with messages off; the single message expected below
    // must come from the first call.
    EXPECT_EQ(Daq().ReadFileDT(File("missing.DTG"), 0, 1), 0);
    EXPECT_THAT(Messages(), ElementsAre("File Not Found: " + File("missing.DTG")));
    // Drops the earlier message so that the final check sees only those about missing links.
    m_ui->Clear();
    Daq().pAnal = nullptr;
    EXPECT_EQ(Read(Id()), 0);
    // An analysis without a soil object gets past the first link check and fails at the second,
    // which gives the two messages in this order.
    PlainCaseAnalysis noSoil(nullptr);
    Daq().pAnal = &noSoil;
    EXPECT_EQ(Read(Id()), 0);
    EXPECT_THAT(Messages(),
                ElementsAre("NULL pAnal in KyrDaq::ReadFileDT", "NULL pSoil in KyrDaq::ReadFileDT"));
}

TEST_F(ParameterFile, OldLayoutWithoutIdentifier) {
    // The older form allows an equals sign with or without spaces around it, other key names, and
    // T for a flag. CHAN and DOMAIN each carry one value for each of four views.
    ASSERT_EQ(Read("nrec_averaged = 7\r\nFLG_MED_FILTER T\r\nCHAN x 9 10 11 4\r\nDOMAIN x 3 1 2 5\r\n"
                   "NSAM_POWER_OF_2=12\r\n"),
              1);
    EXPECT_EQ(Daq().NITER_MEAS, 7);
    // Not mentioned in the text, so it keeps its default of 5.
    EXPECT_EQ(Daq().NITER_CAL, 5);
    EXPECT_EQ(Daq().FLG_MED_FILTER, 1);
    EXPECT_EQ(Daq().NSAM_POWER_OF_2, 12);
    // The older channel codes can stand for groups: 9 becomes three channels, 10 a group beginning
    // at channel 3, and 11 six channels. Code 4 is a single channel counted from one, hence index
    // 3.
    EXPECT_EQ(Daq().views[0].channelCount, 3);
    EXPECT_EQ(Daq().views[1].channels[0], 3);
    EXPECT_EQ(Daq().views[2].channelCount, 6);
    EXPECT_EQ(Daq().views[3].channels[0], 3);
    // Quantities are counted from one in the old file as well, so the 5 for the last view becomes
    // index 4.
    EXPECT_EQ(Daq().views[3].firstQuantity, 4);
    // Goes the other way, from the expanded channel lists back to the codes 9, 10, 11 and 4, so
    // the two conversions must agree.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(Daq().GetViewChannelCode(Daq().views[v]), (std::array<int, 4>{9, 10, 11, 4})[v]);
    // The text names no electrodes, yet reading the old layout must leave a usable set in place.
    EXPECT_EQ(Electrodes().size(), 8u) << "the default measurement electrodes";
}

}  // namespace
