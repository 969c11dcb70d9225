// The unit's files: calibration (per model), external CT calibration, DC offsets and voltage gain
// factors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "instrument/calibrationfilenames.h"
#include "tests/instrument/casefixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes the unit's files with the daq's own writers, then checks their exact text or reads them
// back, mostly through a second daq made by MakeDaq, and compares the values. The serial number
// passed to UseUnit picks the model (17 is a 2001, 40 a 3001, 60 a 4001), and the model picks the
// file layout. The serial number, the model and the four file names are globals, so they outlive a
// daq: a fresh one reads the file the old one wrote, and a test that changes them must set them
// again before it relies on them.
class UnitFiles : public CaseTest {
protected:
    // The names are set after InitKyrDaq and point into the test's folder. ASSERT_EQ leaves only
    // this helper when it fails: the calling test goes on, with the file names not yet set.
    void UseUnit(int serial) {
        g_CaseSerialNumber = serial;
        ASSERT_EQ(Daq().InitKyrDaq(), 1);
        g_CalFileName.Set(File("unit.cal"));
        g_CtCalFileName.Set(File("unit.ctc"));
        g_DcoFileName.Set(File("unit.dco"));
        g_VgfFileName.Set(File("unit.vgf"));
    }
    /// The file with the date and time of each "Last <word>: " stamp, which change with every
    /// writing, replaced by "T".
    std::string Stable(const std::string& path) {
        const std::string text = commontest::ReadBytes(path);
        const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        const auto isStamp = [](char c) {
            return (c >= '0' && c <= '9') || c == '/' || c == ' ' || c == ':';
        };
        std::string stable;
        std::size_t copied = 0;
        // Example: in "!Last Update: " the match is at 1, the word runs from 6 to 12 and the stamp
        // starts at 14. If the stamp is 19 characters long, end becomes 33 and at 32, so the
        // loop's ++at goes on right behind it.
        for (std::size_t at = 0; (at = text.find("Last ", at)) != std::string::npos; ++at) {
            std::size_t end = at + 5;
            while (end < text.size() && isLetter(text[end]))
                ++end;
            // "Last " counts only with a word of letters and ": " behind it. At the end of the
            // text compare sees an empty piece, which differs from ": ", so no read goes past the
            // end.
            if (end == at + 5 || text.compare(end, 2, ": ") != 0)
                continue;
            const std::size_t stamp = end + 2;
            end = stamp;
            while (end < text.size() && isStamp(text[end]))
                ++end;
            // Without a stamp behind the colon the text stays as it is, so a writer that leaves
            // the date out shows up as a missing T.
            if (end == stamp)
                continue;
            // Text is copied only up to the stamp. The variable copied marks where the next piece
            // starts, and the final append brings the rest, or the whole text if no stamp was
            // found.
            stable.append(text, copied, stamp - copied).append("T");
            copied = end;
            at = end - 1;
        }
        return stable.append(text, copied);
    }
};

// One set of values goes through the three writers, so the differences between the expected texts
// come from the models alone: the order of the keys, the number of columns and the number of phase
// rows.
TEST_F(UnitFiles, CalibrationFileLayoutOfEachModel) {
    UseUnit(40);
    // Each value carries its channel and gain, so a swapped index shows. PHASE_COR[0][1] is 0.001
    // + 0.0001 = 0.0011, the second number of the line "PHASE_COR 1".
    for (int c = 0; c < 6; ++c) {
        Daq().CAL_FACTOR[c] = 1 + 0.01 * c;
        Daq().RV_SERIES[c] = 10100 + c;
        Daq().RV_SHUNT[c] = 9900.5;
        for (int g = 0; g < 8; ++g)
            Daq().PHASE_COR[c][g] = 0.001 * (c + 1) + g * 1e-4;
    }
    // Row 6 of the table is printed as the first column of each phase line, ahead of channels 0 to
    // 5: gain 3 gives -0.006000. Gain 0 is not set here and is expected as 0.
    for (int g = 1; g < 8; ++g)
        Daq().PHASE_COR[6][g] = -0.002 * g;
    Daq().PHASE_CAL_FREQ = 512;
    ASSERT_EQ(Daq().WriteCalData(File("m3001.cal")), 1);
    const std::string dashes = "!" + std::string(43, '-');
    EXPECT_EQ(Stable(File("m3001.cal")),
              CrLf({"!Digital KYR Calibration File", dashes, "!Last Calibration: T", dashes,
                    "SERIAL_NUMBER 40", "UNIT_ID 3001",
                    "CAL_FACTOR    1.0000000  1.0100000  1.0200000  1.0300000  1.0400000  1.0500000",
                    "RV_SERIES     10100.000  10101.000  10102.000  10103.000  10104.000  10105.000",
                    "RV_SHUNT      9900.500  9900.500  9900.500  9900.500  9900.500  9900.500",
                    "PHASE_CAL_FREQ 512.000",
                    "PHASE_COR 0 0.000000 0.001000 0.002000 0.003000 0.004000 0.005000 0.006000",
                    "PHASE_COR 1 -0.002000 0.001100 0.002100 0.003100 0.004100 0.005100 0.006100",
                    "PHASE_COR 2 -0.004000 0.001200 0.002200 0.003200 0.004200 0.005200 0.006200",
                    "PHASE_COR 3 -0.006000 0.001300 0.002300 0.003300 0.004300 0.005300 0.006300", dashes}));

    // The factors set above stay in the daq when the unit changes. Model 2001 writes three
    // channels instead of six, eight gains instead of four, the serial number behind the factors,
    // and no UNIT_ID.
    UseUnit(17);
    ASSERT_EQ(Daq().WriteCalData(File("m2001.cal")), 1);
    const std::string text = Stable(File("m2001.cal"));
    EXPECT_THAT(
        text, HasSubstr(CrLf({dashes, "CAL_FACTOR    1.0000000  1.0100000  1.0200000",
                              "RV_SERIES     10100.000  10101.000  10102.000",
                              "RV_SHUNT      9900.500  9900.500  9900.500", "SERIAL_NUMBER 17",
                              "PHASE_CAL_FREQ 512.000", "PHASE_COR 0 0.000000 0.001000 0.002000 0.003000"})));
    EXPECT_THAT(text, HasSubstr("PHASE_COR 7 -0.014000 0.001700 0.002700 0.003700\r\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("UNIT_ID")));

    UseUnit(60);
    // Model 4001 has one phase line of six values without a gain index. The line ends on both
    // sides of the expected text make sure that nothing else stands on that line.
    Daq().dPhaseCor4001 = {0.1, 0.2, 0.3, -0.1, -0.2, -0.3};
    ASSERT_EQ(Daq().WriteCalData(File("m4001.cal")), 1);
    EXPECT_THAT(Stable(File("m4001.cal")),
                HasSubstr("\r\nPHASE_COR  0.100000 0.200000 0.300000 -0.100000 -0.200000 -0.300000\r\n"));
}

TEST_F(UnitFiles, CalibrationSurvivesARoundTripForEachModel) {
    for (int serial : {17, 40, 60}) {
        SCOPED_TRACE(serial);
        m_daq = MakeDaq();
        UseUnit(serial);
        for (int c = 0; c < 6; ++c) {
            // Values the file's decimals hold exactly.
            Daq().CAL_FACTOR[c] = 0.875 + c / 64.0;
            // Quarters and halves fit the three decimals of the resistor lines, and 1/64 =
            // 0.015625 fits the six of the phase lines. That is why the test can compare with ==
            // instead of a tolerance.
            Daq().RV_SERIES[c] = 9800.25 + c;
            Daq().RV_SHUNT[c] = 10200.5 - c;
            Daq().dPhaseCor4001[c] = -0.015625 * c;
            for (int g = 0; g < 8; ++g)
                Daq().PHASE_COR[c][g] = (c + g) / 64.0;
        }
        for (int g = 0; g < 8; ++g)
            Daq().PHASE_COR[6][g] = -g / 32.0;
        Daq().PHASE_CAL_FREQ = 256.5;
        ASSERT_EQ(Daq().WriteCalData(g_CalFileName.Get()), 1);
        // This copies only the UnitCalibration part of the daq, which is all the comparison below
        // needs.
        const UnitCalibration written = Daq();

        auto fresh = MakeDaq();
        // The serial number is cleared so that the check after the read proves it came from the
        // file.
        g_CaseSerialNumber = 0;
        ASSERT_EQ(fresh->daq.ReadCalData(g_CalFileName.Get(), 1), 1);
        EXPECT_EQ(g_CaseSerialNumber, serial);
        UnitCalibration expected;  // what the model's file carries; the rest keeps its defaults
        // A 2001 file carries 3 channels and 8 gains, a 3001 file 6 channels and 4 gains, and a
        // 4001 file 6 channels and no gain table. Entries outside these ranges must still have
        // their defaults in the fresh daq, so a reader that fills too much fails as well.
        const int values = serial == 17 ? 3 : 6;
        const int gains = serial == 17 ? 8 : serial == 40 ? 4 : 0;
        for (int c = 0; c < values; ++c) {
            expected.CAL_FACTOR[c] = written.CAL_FACTOR[c];
            expected.RV_SERIES[c] = written.RV_SERIES[c];
            expected.RV_SHUNT[c] = written.RV_SHUNT[c];
            for (int g = 0; g < gains; ++g)
                expected.PHASE_COR[c][g] = written.PHASE_COR[c][g];
        }
        for (int g = 0; g < gains; ++g)
            expected.PHASE_COR[6][g] = written.PHASE_COR[6][g];
        // Only model 4001 stores this set. For the other two the written daq holds values here
        // that must not turn up in the fresh one.
        if (serial == 60)
            expected.dPhaseCor4001 = written.dPhaseCor4001;
        expected.PHASE_CAL_FREQ = 256.5;
        EXPECT_TRUE(static_cast<const UnitCalibration&>(fresh->daq) == expected);
        EXPECT_TRUE(Messages().empty());
    }
}

// Each case is a small 3001 file with one peculiarity. A result of 0 goes with a message and an
// unchanged calibration; a result of 1 may still come with a message, as for the file of another
// model.
TEST_F(UnitFiles, CalibrationReaderRules) {
    UseUnit(40);
    const std::string head = "!comment\r\nx\r\n";
    struct Case {
        const char* name;
        std::string body;
        int result;
        std::string message;  // empty: none
    };
    const std::string path = g_CalFileName.Get();
    // Model 3001 needs six values per factor line, so five are too few. A gain index must lie
    // inside the table's 0 to 7: both 8 and -1 are refused.
    const std::vector<Case> cases = {
        {"ColonAfterKeyAndLowerCase", "cal_factor: 2 2 2 2 2 2\r\n", 1, ""},
        {"NoEndIsReadToTheEnd", "PHASE_CAL_FREQ 100\r\n", 1, ""},
        {"TooFewValues", "CAL_FACTOR 1 1 1 1 1\r\n", 0,
         "Improper Data in file " + path + ":\nLine 3: CAL_FACTOR 1 1 1 1 1"},
        {"UnknownKey", "SOMETHING 1\r\n", 0, "Improper Data in file " + path + ":\nLine 3: SOMETHING 1"},
        // The old reader wrote outside the phase table for these.
        {"GainIndexAboveTheTable", "PHASE_COR 8 1 1 1 1 1 1 1\r\n", 0,
         "Improper Data in file " + path + ":\nLine 3: PHASE_COR 8 1 1 1 1 1 1 1"},
        {"NegativeGainIndex", "PHASE_COR -1 1 1 1 1 1 1 1\r\n", 0,
         "Improper Data in file " + path + ":\nLine 3: PHASE_COR -1 1 1 1 1 1 1 1"},
        {"OtherModelIsReportedAndReadOn", "UNIT_ID 2001\r\nPHASE_CAL_FREQ 5\r\n", 1,
         "Inconsistent iCaseKyrUnitID in KyrDaq::ReadCalData3001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui->Clear();
        // The first case reads 2 into the factors. Setting them back to 1 before the snapshot
        // gives each case the same start and lets the check behind the loop expect 1.
        Daq().CAL_FACTOR.fill(1.0);
        const UnitCalibration before = Daq();
        commontest::WriteBytes(path, head + c.body);
        EXPECT_EQ(Daq().ReadCalData(path, 1), c.result);
        if (c.message.empty())
            EXPECT_TRUE(Messages().empty());
        else
            EXPECT_THAT(Messages(), ElementsAre(c.message));
        if (c.result == 0) {
            EXPECT_TRUE(static_cast<const UnitCalibration&>(Daq()) == before)
                << "a refused file changes nothing";
        }
    }
    EXPECT_EQ(Daq().CAL_FACTOR[5], 1.0);
}

// The presence check looks for the file by name, while reading and writing choose their routine by
// iCaseKyrUnitID. Both are tried on one file: first missing, then written, then with a model
// number that does not exist.
TEST_F(UnitFiles, PresenceCheckAndModelDispatch) {
    UseUnit(17);
    g_CalFileName.Set(File("kyrd_017.cal"));
    EXPECT_EQ(Daq().CheckCalibrationFile(), 0);
    EXPECT_THAT(
        Messages(),
        ElementsAre("The calibration data file for the unit with serial number #17 was not found\r\n"
                    "Measurements can not be performed without the calibration data file.\r\n\r\n"
                    "(a) Transfer the calibration file KYRD_017.CAL to directory DATAF and try again, OR"
                    "\r\n\r\n(b) Calibrate the KYR using the Testing and Calibration Unit, and try again."));
    m_ui->Clear();
    ASSERT_EQ(Daq().WriteCalData(g_CalFileName.Get()), 1);
    EXPECT_EQ(Daq().CheckCalibrationFile(), 1);
    EXPECT_TRUE(Messages().empty());
    // The file exists and was just accepted, so the two refusals can only come from the model
    // number 5. Reader and writer each report it with their own text.
    iCaseKyrUnitID = 5;
    EXPECT_EQ(Daq().ReadCalData(g_CalFileName.Get(), 1), 0);
    EXPECT_EQ(Daq().WriteCalData(g_CalFileName.Get()), 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid iCaseKyrUnitID (5) in KyrDaq::ReadCalData()",
                                        "Invalid iCaseKyrUnitID in KyrDaq::WriteCalData()"));
}

// Story: the model-2001 writer wrote a calibration under serial number 0 and only then said the
// number was invalid; such a file can never be found again. It now refuses before writing.
TEST_F(UnitFiles, Model2001WriterChecksTheSerialFirst) {
    UseUnit(17);
    // The serial number is cleared only after UseUnit has set up the model, so the call still
    // reaches the 2001 writer.
    g_CaseSerialNumber = 0;
    EXPECT_EQ(Daq().WriteCalData(File("zero.cal")), 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid Serial Number"));
    EXPECT_FALSE(std::filesystem::exists(File("zero.cal")));
}

// UseUnit is not used here because it would point the names into the test's folder. This test
// needs the name that BuildCalibrationFileNames and the writer arrive at by themselves.
TEST_F(UnitFiles, UnitFilesAreWrittenIntoTheUsersFolder) {
    g_CaseSerialNumber = 60;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    Daq().BuildCalibrationFileNames();
    ASSERT_EQ(Daq().WriteVoltageGainFile(), 1);
    EXPECT_EQ(g_VgfFileName.Get(), common::UserRoot() + "kyr_060.vgf");
    Daq().BuildCalibrationFileNames();
    EXPECT_EQ(g_VgfFileName.Get(), common::UserRoot() + "kyr_060.vgf") << "the user's copy is found first";
    // A copy left behind would be found first the next time the names are built for serial number
    // 60.
    std::filesystem::remove(common::UserRoot() + "kyr_060.vgf");
}

TEST_F(UnitFiles, CtCalibrationRoundTripAndDamage) {
    UseUnit(60);
    // Three tables of three frequencies, each with a complex value. Only the middle value depends
    // on the table (1, 2, 3), which is enough to notice tables stored in the wrong place.
    for (int d = 0; d < 3; ++d) {
        Daq().vCtCalFreq[d] = {10, 100.5, 1000};
        Daq().vCtCalValue[d] = {{0.5, -0.25}, {1.0 + d, 0.125}, {2, 0}};
    }
    ASSERT_EQ(Daq().WriteCTCalData(), 1);
    const std::string written = commontest::ReadBytes(g_CtCalFileName.Get());
    // "CAL_DATA 3 0" gives the number of entries and then the table. Each entry line holds
    // frequency, real part and imaginary part.
    EXPECT_THAT(written, HasSubstr(CrLf({"SERIAL_NUMBER 60", "UNIT_ID 4001", "CAL_DATA 3 0",
                                         "10.000000 0.500000 -0.250000", "100.500000 1.000000 0.125000"})));
    auto fresh = MakeDaq();
    ASSERT_EQ(fresh->daq.ReadCTCalData(), 1);
    EXPECT_EQ(fresh->daq.vCtCalFreq, Daq().vCtCalFreq);
    EXPECT_EQ(fresh->daq.vCtCalValue, Daq().vCtCalValue);

    const std::string name = g_CtCalFileName.Get();
    // Tables 0 and 1 are sound here, so a case's outcome depends on table 2 or on the line put in
    // front.
    const std::string ok = "CAL_DATA 2 0\r\n1 1 0\r\n2 1 0\r\nCAL_DATA 2 1\r\n1 1 0\r\n2 1 0\r\n";
    struct Case {
        const char* name;
        std::string text;
        int result;
        std::vector<std::string> messages;
    };
    const std::string incomplete = "WARNING: Incomplete calibration data in " + name;
    // A refused table 2 gives two messages, one for the table and one for the set left incomplete.
    // A count of 2000000000 with a single entry behind it must end the same way. A foreign serial
    // number (61 for unit 60) stops the reading with its own message alone.
    for (const Case& c :
         {Case{"OneEntryIsRefused",
               ok + "CAL_DATA 1 2\r\n5 1 0\r\n",
               0,
               {"Invalid CT Calibration Data in " + name, incomplete}},
          Case{"MissingTable", ok, 0, {incomplete}},
          Case{"CountBeyondTheFile",
               ok + "CAL_DATA 2000000000 2\r\n1 1 0\r\n",
               0,
               {"Invalid CT Calibration Data in " + name, incomplete}},
          Case{"OtherUnit",
               "SERIAL_NUMBER 61\r\n" + ok,
               0,
               {"Inconsistent Kyr Serial Number in KyrDaq::ReadCTCalData"}},
          // Entries not read stay 0 and the reading goes on: the table is complete.
          Case{"ShortEntry", ok + "CAL_DATA 2 2\r\n1 1\r\n", 1, {"Invalid calibration data in " + name}},
          Case{"EndInsideTable",
               ok + "CAL_DATA 3 2\r\n1 1 0\r\n",
               1,
               {"Unexpected end of file in " + name}}}) {
        SCOPED_TRACE(c.name);
        m_ui->Clear();
        commontest::WriteBytes(name, c.text);
        // The same daq is used for all cases, so the snapshot is taken anew each time: the last
        // two cases are accepted and replace the values.
        const auto before = fresh->daq.vCtCalValue;
        EXPECT_EQ(fresh->daq.ReadCTCalData(), c.result);
        EXPECT_THAT(Messages(), ::testing::ElementsAreArray(c.messages));
        if (c.result == 0) {
            EXPECT_EQ(fresh->daq.vCtCalValue, before) << "a refused file changes nothing";
        }
    }
    // This is what the last case leaves: of three announced entries only "1 1 0" was there, giving
    // the value (1, 0), and the other two stay 0.
    EXPECT_EQ(fresh->daq.vCtCalValue[2], (std::vector<KyrDaq::Complex>{{1, 0}, {0, 0}, {0, 0}}));
}

// Model 2001 keeps ten offsets for each of eight gains, model 4001 a single row of ten, so each
// round compares the array its model writes.
TEST_F(UnitFiles, DcOffsetsRoundTripAndReaderRules) {
    for (int serial : {17, 60}) {
        m_daq = MakeDaq();
        UseUnit(serial);
        for (int g = 0; g < 8; ++g)
            for (int c = 0; c < 10; ++c)
                Daq().iDcOffset[g][c] = g * 100 - c;
        for (int c = 0; c < 10; ++c)
            Daq().iDcOffset4001[c] = 7 - 3 * c;
        ASSERT_EQ(Daq().WriteDCOffsetFile(), 1);
        auto fresh = MakeDaq();
        ASSERT_EQ(fresh->daq.ReadDCOffsetFile(), 1);
        if (serial == 17)
            EXPECT_EQ(fresh->daq.iDcOffset, Daq().iDcOffset);
        else
            EXPECT_EQ(fresh->daq.iDcOffset4001, Daq().iDcOffset4001);
    }
    // Both rounds write the same path, so the file now holds the 4001 form: 7 - 3c runs from 7
    // down to -20, without a gain index.
    const std::string text = Stable(g_DcoFileName.Get());
    EXPECT_EQ(text, CrLf({"!KYR DC-Offset File", "!Last Update: T", "!" + std::string(42, '-'),
                          "DC_OFFSET 7 4 1 -2 -5 -8 -11 -14 -17 -20", "END"}));

    // A new daq starts with zero offsets, which the checks for 0 below depend on.
    m_daq = MakeDaq();
    UseUnit(17);
    // The key may be in lower case, and a short line sets only the values it has. The index 9 and
    // the line without values do not make the read fail, and the line behind END is not taken.
    commontest::WriteBytes(g_DcoFileName.Get(),
                           "dc_offset 2 5 6\r\nDC_OFFSET 9 1 1\r\nDC_OFFSET 3\r\nEND\r\n"
                           "DC_OFFSET 4 1\r\n");
    ASSERT_EQ(Daq().ReadDCOffsetFile(), 1);
    EXPECT_EQ(Daq().iDcOffset[2][0], 5);
    EXPECT_EQ(Daq().iDcOffset[2][1], 6);
    EXPECT_EQ(Daq().iDcOffset[2][2], 0);
    EXPECT_EQ(Daq().iDcOffset[4][0], 0) << "nothing after END";

    std::filesystem::remove(g_DcoFileName.Get());
    // One answer is scripted, so the first read meets Cancel and fails, and the second gets OK.
    m_ui->ScriptAnswer(platform::MessageResult::Cancel);
    EXPECT_EQ(Daq().ReadDCOffsetFile(), 0);
    EXPECT_EQ(Daq().ReadDCOffsetFile(), 1) << "OK goes on with the offsets in memory";
    EXPECT_EQ(
        Daq().sRunErrorText,
        "DC Offset Calibration Data File Not Found.\nPlease execute 'Null DC Offset' Command (file Menu).");
}

TEST_F(UnitFiles, VoltageGainFactors) {
    UseUnit(40);
    // Steps of 1/128 = 0.0078125 fit the file's eight decimals, so the values read back are equal
    // to the last bit.
    for (int j = 0; j < 10; ++j)
        Daq().dChannelFactor[j] = 1 + j / 128.0;
    ASSERT_EQ(Daq().WriteVoltageGainFile(), 1);
    EXPECT_EQ(Stable(g_VgfFileName.Get()),
              CrLf({"!KYR Voltage Gain Correction Factors", "!Last Update: T", "!" + std::string(42, '-'),
                    "VG_FACTORS 1.00000000 1.00781250 1.01562500 1.02343750 1.03125000 1.03906250 1.04687500 "
                    "1.05468750 1.06250000 1.07031250",
                    "END"}));
    auto fresh = MakeDaq();
    ASSERT_EQ(fresh->daq.ReadVoltageGainFile(), 1);
    EXPECT_EQ(fresh->daq.dChannelFactor, Daq().dChannelFactor);

    // The 3 marks entries the next file does not set: two values are given, so the other eight
    // must still be 3.
    fresh->daq.dChannelFactor.fill(3);
    // Both lines with an exclamation mark are comments, even with a blank before it. Were the last
    // one read, the first two factors would be 7.
    commontest::WriteBytes(g_VgfFileName.Get(),
                           " !VG_FACTORS 9\r\nvg_factors 0.5 0.25\r\n!VG_FACTORS 7 7\r\n");
    ASSERT_EQ(fresh->daq.ReadVoltageGainFile(), 1);
    EXPECT_THAT(fresh->daq.dChannelFactor, ElementsAre(0.5, 0.25, 3, 3, 3, 3, 3, 3, 3, 3));
    // Twelve values for ten places: the tenth is kept as 10, and the surplus 11 and 12 do not make
    // the read fail.
    commontest::WriteBytes(g_VgfFileName.Get(), "VG_FACTORS 1 2 3 4 5 6 7 8 9 10 11 12\r\n");
    ASSERT_EQ(fresh->daq.ReadVoltageGainFile(), 1);
    EXPECT_EQ(fresh->daq.dChannelFactor[9], 10);
}

}  // namespace
