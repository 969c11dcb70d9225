// COMTRADE records: round trips through the real writer and reader, the written files line by line,
// files written by hand (with the shorter and the longer digital lines), the configuration file's
// rules and refusals, and the data files' scaling, markers and sample checks.
#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "instrument/calibration/comtrade.h"
#include "tests/instrument_calibration/calibrationfixture.h"

namespace {

using calibrationtest::Utc;
using platform::MessageResult;

// Drives Comtrade through files in the fixture's folder: a test fills a record or writes
// configuration and data text by hand, then checks return codes, sError, the fields read back and
// the messages shown to the user. ReadCfg comes before ReadData on a file pair, because it
// supplies the counts, the rate and the file type that the data reader works from. Round trips
// write with one record and read with a second one, so nothing can pass by staying in memory. The
// parameterized suites share small builders that vary one line or one layout flag at a time.
class ComtradeTest : public calibrationtest::CalibrationFixture {
protected:
    // Base is a name without extension; the record's two paths become base.cfg and base.dat in the
    // fixture's folder. The record is otherwise at its defaults, so a test that needs a certain
    // layout or file type must set it.
    std::unique_ptr<Comtrade> Record(const std::string& base) const {
        auto r = std::make_unique<Comtrade>();
        r->SetFileNames(Path(base));
        return r;
    }
};

// The digital value of channel k (of the digital channels) at sample i, whatever the layout.
int DigitalBit(const Comtrade& r, int k, int i) {
    // Channel k must lie in 0..nDigital-1 and i within the samples; neither is checked here.
    const auto s = static_cast<std::size_t>(i);
    // In the packed layout 16 channels share one word behind the analog channels: k = 19 is bit 3
    // of the second word. The cast to unsigned keeps a word with bit 15 set from being shifted as
    // a negative number.
    if (r.iPackedDigital)
        return (static_cast<std::uint16_t>(r.vData[static_cast<std::size_t>(r.nAnalog + k / 16)][s]) >>
                (k % 16)) &
               1;
    return r.vData[static_cast<std::size_t>(r.nAnalog + k)][s];
}

// Three analog channels over the whole 16-bit range with a missing sample, and 20 digital
// channels (two status words).
std::unique_ptr<Comtrade> SampleRecord(const std::string& base) {
    // The record is only filled here, not written. Base must already be a full path, unlike the
    // bare name that Record takes.
    auto r = std::make_unique<Comtrade>();
    r->SetFileNames(base);
    // The comma is part of the value: the station line holds several comma-separated fields, and
    // the reader has to give them back as one string.
    r->sStation = "North Substation,Recorder 7";
    r->nAnalog = 3;
    r->nDigital = 20;
    r->nSamples = 40;
    r->dSampleRate = 4800.0;
    r->dLineFrequency = 50.0;
    r->tFirst = Utc(2021, 3, 4, 5, 6, 7);
    r->iFirstMicros = 123456;
    r->tTrigger = Utc(2021, 3, 4, 5, 6, 8);
    // A small microsecond count tests the zero padding of the fraction: 500 has to be written as
    // .000500, since .5 would read back as 500000.
    r->iTriggerMicros = 500;
    const char* ids[] = {"IA", "VB", "IN"};
    const char* phases[] = {"A", "B", "N"};
    const char* units[] = {"A", "kV", "A"};
    // Nine decimals, as many as the configuration file holds.
    const double multipliers[] = {0.012345679, 0.5, 1e-7};
    const double offsets[] = {-1.25, 0.0, 3.5};
    const double skews[] = {0.0, 1.5e-6, 0.0};
    for (int c = 0; c < 3; ++c) {
        r->vChannelId[c] = ids[c];
        r->vPhase[c] = phases[c];
        r->vCircuit[c] = "Line 1";
        r->vUnit[c] = units[c];
        r->vMultiplier[c] = multipliers[c];
        r->vOffset[c] = offsets[c];
        r->vSkew[c] = skews[c];
    }
    for (int k = 0; k < 20; ++k) {
        r->vChannelId[3 + k] = 'D' + std::to_string(k + 1);
        // Type 2 marks a digital channel. The analog channels get no type here, which is why
        // ExpectSameRecord derives the expected type from the channel's position.
        r->vChannelType[3 + k] = 2;
        r->vNormalState[3 + k] = k % 2;
    }
    // The loops below store one 0/1 value per digital channel, so the flag must say unpacked;
    // DigitalBit chooses its way of reading by it.
    r->iPackedDigital = 0;
    // The samples are stored by index below, so the columns must have their length first. This is
    // EXPECT and not ASSERT because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_EQ(r->AllocateShortData(), 1);
    // The remainder lies in 0..65534, so analog values stay within -32767..32767 and never hit
    // -32768, the missing mark, by accident. Channel 0 climbs from -32767 to 31076 at sample 39;
    // channel 2 wraps there: 63843 + 22000 = 85843, remainder 20308, value -12459.
    for (int i = 0; i < 40; ++i) {
        for (int c = 0; c < 3; ++c)
            r->vData[c][i] = static_cast<std::int16_t>((i * 1637 + c * 11000) % 65535 - 32767);
        // Channel k changes state every 2^(k % 5) samples, and odd channels start at 1. For k = 3
        // the value is 1 in samples 0 to 7 and 0 in samples 8 to 15, so a shifted bit or a shifted
        // sample shows up as a difference.
        for (int k = 0; k < 20; ++k)
            r->vData[3 + k][i] = static_cast<std::int16_t>(((i >> (k % 5)) + k) & 1);
    }
    // These three overwrite generated values, so they must follow the loop: a missing sample in
    // the very first row, and both ends of the valid range in the second channel.
    r->vData[0][0] = COMTRADE_MISSING;
    r->vData[1][1] = 32767;
    r->vData[1][2] = -32767;
    return r;
}

// Replaces the 0/1 digital channels by their status words.
void PackDigital(Comtrade& r) {
    // Two words fit 17 to 32 digital channels; another count needs another size here. The record
    // must still be unpacked when it is passed in.
    std::vector<std::vector<std::int16_t>> words(2, std::vector<std::int16_t>(r.nSamples, 0));
    // Channel k sets bit k % 16 of word k / 16, so k = 17 sets bit 1 of the second word. Bit 15
    // makes the stored 16-bit value negative, hence the cast back after the OR is done in int.
    for (int i = 0; i < r.nSamples; ++i)
        for (int k = 0; k < r.nDigital; ++k)
            if (r.vData[r.nAnalog + k][i])
                words[k / 16][i] = static_cast<std::int16_t>(words[k / 16][i] | 1 << (k % 16));
    // The words go where the first two digital channels were, so this has to wait until the loop
    // has read them. The columns behind keep their old 0/1 values, which DigitalBit no longer
    // looks at once the flag is set.
    r.vData[r.nAnalog] = words[0];
    r.vData[r.nAnalog + 1] = words[1];
    r.iPackedDigital = 1;
}

// Here a is the record that was written and b the one read. The packing flag is left out on
// purpose, as the two may hold their digital channels differently; DigitalBit evens that out.
void ExpectSameRecord(const Comtrade& a, const Comtrade& b) {
    EXPECT_EQ(b.sStation, a.sStation);
    EXPECT_EQ(b.nAnalog, a.nAnalog);
    EXPECT_EQ(b.nDigital, a.nDigital);
    EXPECT_EQ(b.nSamples, a.nSamples);
    // Exact comparison works because 4800 and 50 survive being printed with decimals and parsed
    // again.
    EXPECT_EQ(b.dSampleRate, a.dSampleRate);
    EXPECT_EQ(b.dLineFrequency, a.dLineFrequency);
    EXPECT_EQ(b.tFirst, a.tFirst);
    EXPECT_EQ(b.iFirstMicros, a.iFirstMicros);
    EXPECT_EQ(b.tTrigger, a.tTrigger);
    EXPECT_EQ(b.iTriggerMicros, a.iTriggerMicros);
    EXPECT_EQ(b.iBinary, a.iBinary);
    for (int c = 0; c < a.nAnalog + a.nDigital; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c + 1));
        EXPECT_EQ(b.vChannelId[c], a.vChannelId[c]);
        EXPECT_EQ(b.vPhase[c], a.vPhase[c]);
        EXPECT_EQ(b.vCircuit[c], a.vCircuit[c]);
        EXPECT_EQ(b.vUnit[c], a.vUnit[c]);
        EXPECT_DOUBLE_EQ(b.vMultiplier[c], a.vMultiplier[c]);
        EXPECT_DOUBLE_EQ(b.vOffset[c], a.vOffset[c]);
        EXPECT_DOUBLE_EQ(b.vSkew[c], a.vSkew[c]);
        EXPECT_EQ(b.vChannelType[c], c < a.nAnalog ? 1 : 2);
        EXPECT_EQ(b.vNormalState[c], a.vNormalState[c]) << "the digital line's normal state comes back";
    }
    // Comparing whole columns checks their length as well as their values.
    for (int c = 0; c < a.nAnalog; ++c)
        EXPECT_EQ(b.vData[c], a.vData[c]) << "analog channel " << c + 1;
    // ASSERT leaves at the first wrong bit, so a misplaced status word gives one failure instead
    // of up to 800 (20 channels of 40 samples).
    for (int k = 0; k < a.nDigital; ++k)
        for (int i = 0; i < a.nSamples; ++i)
            ASSERT_EQ(DigitalBit(b, k, i), DigitalBit(a, k, i))
                << "digital channel " << k + 1 << " sample " << i;
}

// The file type goes to both files, writePacked decides whether PackDigital runs before writing,
// and readPacked is the layout asked of the reader. The two layout flags are independent, so a
// file can be written one way and read the other.
struct RoundTripCase {
    const char* name;
    int binary;
    int writePacked;
    int readPacked;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class ComtradeRoundTrip : public ComtradeTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ComtradeRoundTrip, ReadsBackWhatItWrote) {
    const RoundTripCase& c = GetParam();
    auto written = SampleRecord(Path("rec"));
    // Set before both writers run: the configuration names the file type and the data file has to
    // be written in that same type.
    written->iBinary = c.binary;
    if (c.writePacked)
        PackDigital(*written);
    ASSERT_EQ(written->WriteCfg(), 1) << written->sError;
    ASSERT_EQ(written->WriteData(), 1) << written->sError;

    auto read = Record("rec");
    ASSERT_EQ(read->ReadCfg(), 1) << read->sError;
    // The layout is chosen between the two reads, since it concerns only how ReadData stores the
    // digital channels; the configuration file says nothing about it.
    read->iPackedDigital = c.readPacked;
    ASSERT_EQ(read->ReadData(), 1) << read->sError;
    ExpectSameRecord(*written, *read);
    // The written sample numbers run without a gap, so the reader has no reason to ask or warn.
    EXPECT_TRUE(m_ui->Messages().empty());
}

// Both ASCII rows read unpacked, as ASCII data has one column per digital channel. The binary rows
// cover the four pairings of written and read layout except unpacked data read back from packed
// words twice: each pairing appears once.
const RoundTripCase kRoundTrips[] = {
    {"Ascii", 0, 0, 0},
    {"AsciiFromStatusWords", 0, 1, 0},
    {"Binary", 1, 0, 0},
    {"BinaryStatusWordsKept", 1, 1, 1},
    {"BinaryStatusWordsUnpacked", 1, 1, 0},
    {"BinaryChannelsPackedOnReading", 1, 0, 1},
};

// The name becomes part of the test's name, so GoogleTest needs it unique within the table and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, ComtradeRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines of a written file, split at CR LF; the last one is what follows the last line end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Stepping by two skips CR and LF together. A lone LF does not split, so a file with the wrong
    // line ends fails the comparison. The text "a\r\n" gives "a" and an empty string, and an empty
    // text gives one empty string.
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    lines.push_back(text.substr(from));
    return lines;
}

TEST_F(ComtradeTest, WritesTheConfigurationLineByLine) {
    // The station line as it is; counts, analog lines of eight fields with nine decimals, digital
    // lines "n,id,phase,circuit,state", the line frequency, one rate, month-first stamps with
    // microseconds, and the file type as the last line without a line end.
    auto r = Record("plant");
    r->sStation = "Plant,Unit 1";
    r->nAnalog = 1;
    r->nDigital = 1;
    r->nSamples = 2;
    r->dSampleRate = 1000.0;
    r->dLineFrequency = 50.0;
    // Both stamps share the same second, so only the microseconds, 500 and 1500, can tell the
    // first sample's line from the trigger's.
    r->tFirst = r->tTrigger = Utc(2001, 12, 25, 10, 0, 0);
    r->iFirstMicros = 500;
    r->iTriggerMicros = 1500;
    r->iPackedDigital = 0;
    // The blank in a channel name is written as an underscore, giving I_A, while the blank in the
    // circuit name stays. The copy read back therefore differs from this record in the name.
    r->vChannelId[0] = "I A";
    r->vPhase[0] = "A";
    r->vCircuit[0] = "Feeder 3";
    r->vUnit[0] = "A";
    r->vMultiplier[0] = 0.25;
    r->vOffset[0] = -1.0;
    r->vSkew[0] = 1.5e-6;
    r->vChannelId[1] = "TRIP";
    r->vNormalState[1] = 1;
    ASSERT_EQ(r->AllocateShortData(), 1);
    r->vData[0] = {7, -3};
    r->vData[1] = {1, 0};
    const std::vector<std::string> head = {
        "Plant,Unit 1",
        "2, 1A, 1D",
        "1, I_A, A, Feeder 3, A, 0.250000000, -1.000000000, 0.000001500",
        "2,TRIP,,,1",
        "50.000000",
        "1",
        "1000.0000000000, 2",
        "12/25/2001,10:00:00.000500",
        "12/25/2001,10:00:00.001500",
    };
    // Both file types share the first nine lines and differ in the last one only. Each pass
    // overwrites the same pair of files.
    for (int binary : {0, 1}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        r->iBinary = binary;
        ASSERT_EQ(r->WriteCfg(), 1) << r->sError;
        ASSERT_EQ(r->WriteData(), 1) << r->sError;
        std::vector<std::string> lines = head;
        lines.push_back(binary ? "BINARY" : "ASCII");
        EXPECT_EQ(Lines(Read("plant.cfg")), lines);

        auto back = Record("plant");
        ASSERT_EQ(back->ReadCfg(), 1) << back->sError;
        back->iPackedDigital = 0;
        ASSERT_EQ(back->ReadData(), 1) << back->sError;
        EXPECT_EQ(back->vChannelId[0], "I_A");
        EXPECT_EQ(back->vCircuit[0], "Feeder 3");
        EXPECT_EQ(back->vSkew[0], 1.5e-6);
        EXPECT_EQ(back->vNormalState[1], 1);
        EXPECT_EQ(back->tFirst, r->tFirst);
        EXPECT_EQ(back->iTriggerMicros, 1500);
        EXPECT_EQ(back->iBinary, binary);
        EXPECT_EQ(back->vData[0], r->vData[0]);
        EXPECT_EQ(back->vData[1], r->vData[1]);
    }
    // The loop ended with the binary type, so the data file is written again as text before its
    // rows are compared.
    r->iBinary = 0;
    ASSERT_EQ(r->WriteData(), 1);
    // At 1000 Hz the second sample is stamped 1000 microseconds. The empty last entry shows that
    // the data file, unlike the configuration, closes with a line end.
    EXPECT_EQ(Lines(Read("plant.dat")), (std::vector<std::string>{"1,0,7,1", "2,1000,-3,0", ""}));
}

// The little-endian time stamp of binary record `n` (from 0) of `size` bytes.
std::uint32_t BinaryStamp(const std::string& dat, std::size_t size, std::size_t n) {
    // The stamp follows the four-byte sample number, so it starts at byte 4. Unsigned bytes avoid
    // sign extension, and the top byte is widened first because shifting it by 24 as an int could
    // overflow. The caller must make sure that the record lies inside the string.
    const auto* record = reinterpret_cast<const unsigned char*>(dat.data()) + n * size;
    return record[4] | record[5] << 8 | record[6] << 16 | static_cast<std::uint32_t>(record[7]) << 24;
}

TEST_F(ComtradeTest, LongRecordsGetTimeStampsInSeconds) {
    // Up to 2e9 microseconds of record the stamps count microseconds; beyond, they count seconds.
    const struct {
        const char* name;
        int samples;
        std::uint32_t lastStamp;
        std::string lastRow;
    } kCases[] = {
        {"2000 s at 1 Hz: microseconds", 2000, 1999000000u, "2000,1999000000,0"},
        {"2500 s at 1 Hz: seconds", 2500, 2499u, "2500,2499,0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto r = Record("long");
        r->nAnalog = 1;
        r->nSamples = c.samples;
        r->dSampleRate = 1.0;
        ASSERT_EQ(r->AllocateShortData(), 1);
        r->iBinary = 1;
        ASSERT_EQ(r->WriteCfg(), 1);
        ASSERT_EQ(r->WriteData(), 1);
        const std::string dat = Read("long.dat");
        // Ten bytes a record: four for the number, four for the stamp and two for the one analog
        // value. The size is asserted first because BinaryStamp does not check its offset.
        ASSERT_EQ(dat.size(), static_cast<std::size_t>(c.samples) * 10u);
        EXPECT_EQ(BinaryStamp(dat, 10, static_cast<std::size_t>(c.samples) - 1), c.lastStamp);
        EXPECT_EQ(Lines(Read("long.cfg")).back(), "BINARY") << "no line after the file type";
        r->iBinary = 0;
        ASSERT_EQ(r->WriteData(), 1);
        const std::vector<std::string> rows = Lines(Read("long.dat"));
        ASSERT_GE(rows.size(), 2u);
        // The last entry is the empty rest after the final line end, so the last row is the one
        // before it.
        EXPECT_EQ(rows[rows.size() - 2], c.lastRow);
    }
}

TEST_F(ComtradeTest, Reads1991AsciiFile) {
    // The 1991 layout: no revision year, analog lines of ten fields, digital lines "Dn,ch_id,y",
    // month-first dates with two-digit years, no time multiplier; 99999 and -32768 mark missing
    // samples.
    Write("r91.cfg",
          "Substation A,Relay 21\r\n"
          "4,2A,2D\r\n"
          "1,IA,A,Line 1,A,0.5,0.1,0,-2048,2047\r\n"
          "2,VA,A,Line 1,kV,0.01,0,1.5,-2048,2047\r\n"
          "3,TRIP,0\r\n"
          "4,BKR 52A,1\r\n"
          "60\r\n"
          "1\r\n"
          "1000,5\r\n"
          "05/12/01,10:00:00.000500\r\n"
          "05/12/01,10:00:00.0025\r\n"
          "ASCII\r\n");
    Write("r91.dat",
          "1,0,100,-200,0,1\r\n"
          "2,1000,99999,-201,1,1\r\n"
          "3,2000,102,-32768,1,0\r\n"
          "4,3000,103,-203,0,0\r\n"
          "5,4000,104,-204,0,1\r\n");
    auto r = Record("r91");
    ASSERT_EQ(r->ReadCfg(), 1) << r->sError;
    ASSERT_EQ(r->ReadData(), 1) << r->sError;
    EXPECT_EQ(r->sStation, "Substation A,Relay 21");
    EXPECT_EQ(r->nAnalog, 2);
    EXPECT_EQ(r->nDigital, 2);
    EXPECT_EQ(r->vChannelId[1], "VA");
    EXPECT_EQ(r->vCircuit[1], "Line 1");
    EXPECT_EQ(r->vUnit[1], "kV");
    // Checked after ReadData: the 99999 in this channel was taken as a missing sample and not as a
    // large value, which would have changed the multiplier.
    EXPECT_EQ(r->vMultiplier[0], 0.5);
    EXPECT_EQ(r->vOffset[0], 0.1);
    EXPECT_EQ(r->vSkew[1], 1.5);
    EXPECT_EQ(r->vChannelId[3], "BKR_52A");
    EXPECT_EQ(r->vNormalState[2], 0);
    EXPECT_EQ(r->vNormalState[3], 1) << "the 1991 digital line holds the normal state in its third field";
    EXPECT_EQ(r->tFirst, Utc(2001, 5, 12, 10, 0, 0)) << "month first";
    EXPECT_EQ(r->iFirstMicros, 500);
    // Digits count from the point, so .0025 is 2500 microseconds and not 25.
    EXPECT_EQ(r->iTriggerMicros, 2500) << "the fraction is a decimal fraction of a second";
    EXPECT_EQ(r->iBinary, 0);
    EXPECT_EQ(r->dSampleRate, 1000.0);
    EXPECT_EQ(r->nSamples, 5);
    EXPECT_EQ(r->vData[0], (std::vector<std::int16_t>{100, COMTRADE_MISSING, 102, 103, 104}));
    EXPECT_EQ(r->vData[1], (std::vector<std::int16_t>{-200, -201, COMTRADE_MISSING, -203, -204}));
    EXPECT_EQ(r->vData[2], (std::vector<std::int16_t>{0, 1, 1, 0, 0}));
    EXPECT_EQ(r->vData[3], (std::vector<std::int16_t>{1, 1, 0, 0, 1}));
}

std::string Le32(std::uint32_t v) {
    // The braces build the string from four single characters, so zero bytes are kept. 500 becomes
    // F4 01 00 00, and the casts keep the low eight bits of each shifted value.
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
std::string Le16(int v) {
    // Takes an int so that negative samples and status words with the top bit set can be passed
    // alike: -1000 is stored as FC18 and gives the bytes 18 FC.
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

TEST_F(ComtradeTest, ReadsBinaryFileWithTheLongerLines) {
    // Analog lines with ratios and P/S, digital lines with phase and circuit before the normal
    // state, a revision year that does not turn the dates, and a line after the file type that is
    // not read; binary records of sample number, stamp, analog words and one status word (bit 0 the
    // first digital channel).
    Write("r99.cfg",
          "Station B,Recorder 9,1999\r\n"
          "5,3A,2D\r\n"
          "1,VA,A,Bus 1,kV,0.02,0,0,-32767,32767,138,0.115,P\r\n"
          "2,VB,B,Bus 1,kV,0.02,0,0,-32767,32767,138,0.115,P\r\n"
          "3,IN,N,Bus 1,A,0.001,0.5,2.5,-32767,32767,600,5,S\r\n"
          "4,TRIP,,Breaker 52,0\r\n"
          "5,CLOSE,,Breaker 52,1\r\n"
          "60\r\n"
          "1\r\n"
          "2000,4\r\n"
          "05/12/2001,10:00:00.000000\r\n"
          "05/12/2001,10:00:00.001000\r\n"
          "BINARY\r\n"
          "not read\r\n");
    const int analog[4][3] = {{1000, -1000, 5}, {2000, -32768, 6}, {-32767, 32767, 7}, {0, 0, 8}};
    // Bit 0 is TRIP and bit 1 is CLOSE. Read down the four samples, bit 0 gives 0, 1, 1, 0 and bit
    // 1 gives 0, 0, 1, 1, the columns expected below.
    const int status[4] = {0b00, 0b01, 0b11, 0b10};
    std::string dat;
    // Each record has 4 + 4 + 3 * 2 + 2 = 16 bytes. Numbers start at 1 and stamps step by 500
    // microseconds, in keeping with the 2000 Hz of the configuration.
    for (int n = 0; n < 4; ++n) {
        dat += Le32(n + 1) + Le32(n * 500);
        for (int v : analog[n])
            dat += Le16(v);
        dat += Le16(status[n]);
    }
    Write("r99.dat", dat);
    auto r = Record("r99");
    ASSERT_EQ(r->ReadCfg(), 1) << r->sError;
    // Asks for one column per digital channel, so that columns 3 and 4 hold TRIP and CLOSE instead
    // of column 3 holding the status word.
    r->iPackedDigital = 0;
    ASSERT_EQ(r->ReadData(), 1) << r->sError;
    EXPECT_EQ(r->tFirst, Utc(2001, 5, 12, 10, 0, 0)) << "month first";
    EXPECT_EQ(r->iTriggerMicros, 1000);
    EXPECT_EQ(r->vSkew[2], 2.5);
    EXPECT_EQ(r->vOffset[2], 0.5);
    EXPECT_EQ(r->vCircuit[3], "Breaker 52");
    EXPECT_EQ(r->vNormalState[3], 0);
    EXPECT_EQ(r->vNormalState[4], 1) << "the 1999 digital line holds the normal state in its fifth field";
    EXPECT_EQ(r->vData[0], (std::vector<std::int16_t>{1000, 2000, -32767, 0}));
    EXPECT_EQ(r->vData[1], (std::vector<std::int16_t>{-1000, COMTRADE_MISSING, 32767, 0}));
    EXPECT_EQ(r->vData[3], (std::vector<std::int16_t>{0, 1, 1, 0}));
    EXPECT_EQ(r->vData[4], (std::vector<std::int16_t>{0, 0, 1, 1}));
    EXPECT_TRUE(m_ui->Messages().empty());
}

// A small configuration file whose lines the cases below replace.
struct CfgLines {
    std::string first = "Plant,Rec";
    std::string counts = "2,1A,1D";
    std::string stamp = "01/02/2003,04:05:06.000007";
    std::string trigger = "01/02/2003,04:05:06.000008";
    std::string rates = "1";
    std::string type = "ASCII";
    std::string Text() const {
        return first + "\r\n" + counts + "\r\n1,I,A,,A,1,0,0\r\n2,T,0\r\n60\r\n" + rates + "\r\n1000,10\r\n" +
               stamp + "\r\n" + trigger + "\r\n" + type + "\r\n";
    }
};

// Swap is copied to iSwapDayMonth before reading. Warning is the exact sError expected from a
// reading that still succeeds, empty where nothing is to be said.
struct StampCase {
    const char* name;
    std::string first;
    std::string stamp;
    int swap;
    std::int64_t time;
    int micros;
    std::string warning;
};

void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.name;
}

class ComtradeStamps : public ComtradeTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(ComtradeStamps, ReadDatesInTheFilesOrder) {
    const StampCase& c = GetParam();
    CfgLines lines;
    lines.first = c.first;
    lines.stamp = c.stamp;
    Write("s.cfg", lines.Text());
    auto r = Record("s");
    // Has to be set right before ReadCfg, which clears it again; a second reading would need it
    // set anew.
    r->iSwapDayMonth = c.swap;
    ASSERT_EQ(r->ReadCfg(), 1) << r->sError;
    EXPECT_EQ(r->tFirst, c.time);
    EXPECT_EQ(r->iFirstMicros, c.micros);
    EXPECT_EQ(r->sError, c.warning);
    EXPECT_EQ(r->iSwapDayMonth, 0) << "the swap applies to one reading";
}

const StampCase kStamps[] = {
    {"DayAboveTwelveReadsDayFirst", "P,R", "25/12/2001,10:00:00.000500", 0, Utc(2001, 12, 25, 10), 500, ""},
    {"MonthFirstIn1991", "P,R", "05/12/01,10:00:00", 0, Utc(2001, 5, 12, 10), 0, ""},
    {"SwapFlagReadsDayFirst", "P,R", "05/12/01,10:00:00", 1, Utc(2001, 12, 5, 10), 0, ""},
    {"MonthFirstWhateverTheRevision", "P,R,1999", "05/12/2001,10:00:00", 0, Utc(2001, 5, 12, 10), 0, ""},
    {"MonthFirstFileClaiming1999", "P,R,1999", "12/25/2001,10:00:00", 0, Utc(2001, 12, 25, 10), 0, ""},
    {"Year02Is2002", "P,R", "1/2/02,00:00:00", 0, Utc(2002, 1, 2), 0, ""},
    {"Year99Is1999", "P,R", "1/2/99,00:00:00", 0, Utc(1999, 1, 2), 0, ""},
    {"Year1965WarnsAndReads2000", "P,R", "1/2/1965,00:00:00", 0, Utc(2000, 1, 2), 0,
     "Invalid time stamp year: 1965\r\nAssuming year 2000"},
    {"FractionIsDecimalSeconds", "P,R", "1/2/2003,04:05:06.5", 0, Utc(2003, 1, 2, 4, 5, 6), 500000, ""},
    {"NanosecondsKeepTheMicroseconds", "P,R,2013", "1/2/2003,04:05:06.123456789", 0, Utc(2003, 1, 2, 4, 5, 6),
     123456, ""},
};

INSTANTIATE_TEST_SUITE_P(Dates, ComtradeStamps, ::testing::ValuesIn(kStamps),
                         [](const auto& info) { return std::string(info.param.name); });

// The edit is a plain function pointer, so the lambdas in the table must not capture anything. The
// error is compared with the whole of sError.
struct CfgErrorCase {
    const char* name;
    void (*edit)(CfgLines&);
    std::string error;
};

void PrintTo(const CfgErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ComtradeCfgErrors : public ComtradeTest, public ::testing::WithParamInterface<CfgErrorCase> {};

TEST_P(ComtradeCfgErrors, RefuseAndLeaveTheRecordAsItWas) {
    const CfgErrorCase& c = GetParam();
    CfgLines lines;
    c.edit(lines);
    Write("e.cfg", lines.Text());
    auto r = Record("e");
    // These values differ from what the file holds (1 channel, "Plant,Rec", 60 Hz), so a reader
    // that stored fields before finding the error would be caught.
    r->nAnalog = 7;
    r->sStation = "kept";
    r->dLineFrequency = 33.0;
    // The swap is used up by a refused reading too. It also makes these cases read day first, so
    // 32/02/2001 is reported as day 32.
    r->iSwapDayMonth = 1;
    EXPECT_EQ(r->ReadCfg(), 0);
    EXPECT_EQ(r->sError, c.error);
    EXPECT_EQ(r->nAnalog, 7);
    EXPECT_EQ(r->sStation, "kept");
    EXPECT_EQ(r->dLineFrequency, 33.0);
    EXPECT_EQ(r->iSwapDayMonth, 0);
}

// Each case breaks one line. 5000 equals 4000 + 1000, so only the table limit of 4096 can refuse
// it. The counts beyond int would add up as written, but the message shows the total held at
// 2147483647, which no longer equals the sum of the other two.
const CfgErrorCase kCfgErrors[] = {
    {"ChannelCountsDisagree", [](CfgLines& l) { l.counts = "4,2A,1D"; },
     "Inconsistent number of channels: 4 2 1"},
    {"MoreChannelsThanTheTables", [](CfgLines& l) { l.counts = "5000,4000A,1000D"; },
     "Too many channels: 5000 (at most 4096)"},
    {"CountsBeyondInt", [](CfgLines& l) { l.counts = "4294967294,2147483647A,2147483647D"; },
     "Inconsistent number of channels: 2147483647 2147483647 2147483647"},
    {"LowerCaseFileType", [](CfgLines& l) { l.type = "ascii"; }, "Invalid ASCII/BINARY line"},
    {"MultipleRates", [](CfgLines& l) { l.rates = "2"; }, "Multiple sampling rates not supported"},
    {"MonthOutOfRange", [](CfgLines& l) { l.stamp = "13/13/2001,00:00:00"; }, "Invalid time stamp month: 13"},
    {"TriggerDayOutOfRange", [](CfgLines& l) { l.trigger = "32/02/2001,00:00:00"; },
     "Invalid trigger date: 32"},
    {"HourOutOfRange", [](CfgLines& l) { l.stamp = "01/02/2003,24:00:00"; },
     "Invalid time stamp time: 01/02/2003,24:00:00"},
    {"StampWithoutTime", [](CfgLines& l) { l.trigger = "01/02/2003"; },
     "Invalid trigger time stamp: 01/02/2003"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, ComtradeCfgErrors, ::testing::ValuesIn(kCfgErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComtradeTest, CfgLinesTheReaderTakesAsTheyAre) {
    CfgLines lines;
    lines.counts = "2, 1A, 1D";
    // Blanks around the file type are dropped, and the extra line behind it is ignored.
    lines.type = "  BINARY  \r\nnot a time multiplier";
    Write("ok.cfg", lines.Text());
    auto r = Record("ok");
    ASSERT_EQ(r->ReadCfg(), 1) << r->sError;
    EXPECT_EQ(r->nAnalog, 1);
    EXPECT_EQ(r->nDigital, 1);
    EXPECT_EQ(r->iBinary, 1);

    auto missing = Record("none");
    EXPECT_EQ(missing->ReadCfg(), 0);
    EXPECT_EQ(missing->sError, "CFG File not found: " + Path("none.cfg"));

    Write("cut.cfg", lines.Text().substr(0, lines.Text().find("60\r\n")));
    auto cut = Record("cut");
    EXPECT_EQ(cut->ReadCfg(), 0);
    EXPECT_EQ(cut->sError, "CFG file ends at line 5: " + Path("cut.cfg"));
}

// Configuration text of an ASCII record with the given analog multipliers and digital count.
std::string AsciiCfg(int analog, int digital, const std::string& rate, int samples) {
    // The rate is passed as text so that a test can write "0" exactly. Digital lines go on
    // numbering after the analog ones, and each analog channel starts with a multiplier of 0.5.
    std::string text = "P,R,1999\r\n" + std::to_string(analog + digital) + "," + std::to_string(analog) +
                       "A," + std::to_string(digital) + "D\r\n";
    for (int c = 1; c <= analog; ++c)
        text += std::to_string(c) + ",A" + std::to_string(c) + ",,,V,0.5,0,0,-32767,32767,1,1,P\r\n";
    for (int k = 1; k <= digital; ++k)
        text += std::to_string(analog + k) + ",D" + std::to_string(k) + ",,,0\r\n";
    return text + "60\r\n1\r\n" + rate + "," + std::to_string(samples) +
           "\r\n01/01/2020,00:00:00.000000\r\n01/01/2020,00:00:00.000000\r\nASCII\r\n1\r\n";
}

TEST_F(ComtradeTest, AsciiValuesBeyondSixteenBitsScaleTheirChannel) {
    Write("big.cfg", AsciiCfg(2, 0, "1000", 4));
    // The largest real value of the first channel is 40000; its 99999 is a missing mark and must
    // not count towards the peak. The second channel stays within 16 bits apart from its two
    // marks.
    Write("big.dat", "1,0,40000,100\r\n2,1000,-20000,99999\r\n3,2000,99999,-32768\r\n4,3000,1000,5\r\n");
    auto r = Record("big");
    ASSERT_EQ(r->ReadCfg(), 1);
    ASSERT_EQ(r->ReadData(), 1);
    // The divisor is about 2.2207, so 40000 is stored as 18012, -20000 as -9006 and 1000 as 450,
    // cut towards zero. The multiplier grows by the same factor to about 1.1104, and 18012 *
    // 1.1104 is again about 20000, the same as 40000 * 0.5.
    const double s = 40000.0 / 32767.0 + 1.0;
    EXPECT_DOUBLE_EQ(r->vMultiplier[0], 0.5 * s);
    EXPECT_EQ(r->vData[0],
              (std::vector<std::int16_t>{static_cast<std::int16_t>(std::trunc(40000 / s)),
                                         static_cast<std::int16_t>(std::trunc(-20000 / s)), COMTRADE_MISSING,
                                         static_cast<std::int16_t>(std::trunc(1000 / s))}));
    EXPECT_EQ(r->vMultiplier[1], 0.5) << "a channel within 16 bits keeps its multiplier";
    EXPECT_EQ(r->vData[1], (std::vector<std::int16_t>{100, COMTRADE_MISSING, COMTRADE_MISSING, 5}));
}

TEST_F(ComtradeTest, AsciiRowsAreReadUntilTheCountOrTheEnd) {
    // Short rows are rows: each one counts, whatever the file's length would allow full rows of.
    // Fewer rows than configured are read as far as they go, and sError says so, as for binary data.
    std::string shortRows;
    // Each row carries one value only, far shorter than a full row of ten channels, so estimating
    // the row count from the file's size would come out too low.
    for (int i = 1; i <= 100; ++i)
        shortRows += std::to_string(i) + "," + std::to_string(i * 1000) + ",5\r\n";
    struct Case {
        const char* name;
        int analog;
        int samples;
        std::string dat;
        int rows;
        bool warned;
    };
    for (const Case& c :
         {Case{"ShortRowsOfTenChannels", 10, 100, shortRows, 100, false},
          Case{"MoreRowsThanConfigured", 1, 40, shortRows, 40, false},
          Case{"FewerRowsThanConfigured", 2, 5, "1,0,1,2\r\n2,1000,3,4\r\n3,2000,5,6\r\n", 3, true},
          Case{"EmptyFile", 2, 5, "", 0, true}}) {
        SCOPED_TRACE(c.name);
        Write("rows.cfg", AsciiCfg(c.analog, 0, "1000", c.samples));
        Write("rows.dat", c.dat);
        auto r = Record("rows");
        ASSERT_EQ(r->ReadCfg(), 1);
        ASSERT_EQ(r->ReadData(), 1) << r->sError;
        EXPECT_EQ(r->nSamples, c.rows);
        // The last channel is the one that short rows leave out, and its column must still be as
        // long as the number of rows read.
        EXPECT_EQ(r->vData[c.analog - 1].size(), static_cast<std::size_t>(c.rows));
        // Surplus rows are ignored silently; too few rows, even none, give a message although the
        // reading returns 1.
        EXPECT_EQ(r->sError, c.warned
                                 ? common::CFormat("DAT file holds %d of %d samples: ", c.rows, c.samples) +
                                       Path("rows.dat")
                                 : std::string());
    }
}

TEST_F(ComtradeTest, AsciiRowsWithManyChannelsAndShortRows) {
    // 300 channels pass the tokenizer's usual 256 entries: every one is read. A value a row lacks
    // is 0; a row of two tokens or fewer is no row.
    Write("wide.cfg", AsciiCfg(300, 0, "1000", 3));
    std::string dat;
    for (int row = 0; row < 2; ++row) {
        dat += std::to_string(row + 1) + "," + std::to_string(row * 1000);
        // Channel and row are both in the value, so a shifted token shows: the last channel of the
        // second row is 299 * 10 + 1 = 2991.
        for (int c = 0; c < 300; ++c)
            dat += ',' + std::to_string(c * 10 + row);
        dat += "\r\n";
    }
    // The row with two tokens is passed over and does not use up one of the three configured
    // samples; the row numbered 4 therefore becomes the third sample, at index 2.
    dat += "3,2000\r\n4,3000,1,2\r\n";
    Write("wide.dat", dat);
    auto r = Record("wide");
    ASSERT_EQ(r->ReadCfg(), 1);
    ASSERT_EQ(r->ReadData(), 1);
    ASSERT_EQ(r->nSamples, 3);
    EXPECT_EQ(r->vData[299][0], 2990);
    EXPECT_EQ(r->vData[299][1], 2991);
    EXPECT_EQ(r->vData[0][2], 1);
    EXPECT_EQ(r->vData[1][2], 2);
    EXPECT_EQ(r->vData[2][2], 0);
    EXPECT_EQ(r->vData[299][2], 0);
    EXPECT_EQ(r->iPackedDigital, 0);
}

TEST_F(ComtradeTest, SampleRateFromTheTimeStamps) {
    Write("rate.cfg", AsciiCfg(1, 0, "0", 1000));
    std::string dat;
    // The thousand stamps run from 0 to 999000 microseconds, which is 999 steps of 1 ms and so
    // 1000 Hz.
    for (int i = 0; i < 1000; ++i)
        dat += std::to_string(i + 1) + "," + std::to_string(i * 1000) + ",0\r\n";
    Write("rate.dat", dat);
    auto r = Record("rate");
    ASSERT_EQ(r->ReadCfg(), 1);
    EXPECT_EQ(r->dSampleRate, 0.0);
    ASSERT_EQ(r->ReadData(), 1);
    EXPECT_NEAR(r->dSampleRate, 1000.0, 1e-9);
    EXPECT_TRUE(m_ui->Messages().empty());

    // Two equal stamps leave no time between the samples, so no rate can be worked out and the
    // reader falls back to 2880 Hz with a message.
    Write("rate.dat", "1,5,0\r\n2,5,0\r\n");
    // The first reading stored the rate it found, so the field is set back to 0 to have it
    // determined again.
    r->dSampleRate = 0.0;
    ASSERT_EQ(r->ReadData(), 1);
    EXPECT_EQ(r->dSampleRate, 2880.0);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Error: Sampling rate could not be determined - Assuming 2880 Hz"}));
}

// A binary record of one analog and 20 digital channels whose sample numbers are given.
std::string BinaryRecords(const std::vector<std::uint32_t>& numbers) {
    std::string dat;
    // Each record takes 14 bytes. The first status word has bits 0 and 15 set, digital channels 1
    // and 16, and reads as -32767 when signed; the second has bits 0 to 3 set, channels 17 to 20.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        dat += Le32(numbers[i]) + Le32(static_cast<std::uint32_t>(i * 1000)) +
               Le16(static_cast<int>(i) + 10) + Le16(0x8001) + Le16(0x000F);
    return dat;
}

std::string BinaryCfg(int samples) {
    // The channel counts are fixed to match the records built by BinaryRecords; changing one means
    // changing the other.
    std::string text = "P,R,1999\r\n21,1A,20D\r\n1,A1,,,V,1,0,0,-32767,32767,1,1,P\r\n";
    for (int k = 1; k <= 20; ++k)
        text += std::to_string(1 + k) + ",D" + std::to_string(k) + ",,,0\r\n";
    return text + "60\r\n1\r\n1000," + std::to_string(samples) +
           "\r\n01/01/2020,00:00:00.000000\r\n01/01/2020,00:00:00.000000\r\nBINARY\r\n1\r\n";
}

TEST_F(ComtradeTest, BinarySampleNumbersAreChecked) {
    // Packed reading asks about a record whose number is off by more than one: Cancel gives up and
    // keeps the old samples, No stops the questions, Yes asks again. Unpacked reading warns once.
    Write("b.cfg", BinaryCfg(3));
    // Records 2 and 3 carry 9 and 12, so there are two places to complain about, which tells
    // stopping the questions from asking again.
    Write("b.dat", BinaryRecords({1, 9, 12}));
    auto r = Record("b");
    ASSERT_EQ(r->ReadCfg(), 1);
    // A recognizable old sample, to show below that a cancelled reading has not replaced the
    // column.
    r->vData[0] = {42};

    m_ui->ScriptAnswer(MessageResult::Cancel);
    EXPECT_EQ(r->ReadData(), 0);
    EXPECT_EQ(r->vData[0], (std::vector<std::int16_t>{42})) << "a cancelled reading keeps the samples";
    ASSERT_EQ(m_ui->Messages().size(), 1u);
    EXPECT_EQ(
        m_ui->Messages()[0].text,
        "Corrupted binary data file(1): " + Path("b.dat") +
            "\r\nClick YES to continue reading while reporting errors\r\nClick NO to continue reading "
            "ignoring "
            "errors\r\nClick CANCEL to abort file reading\r\n\r\nsample #2, count 9,  usecs: 1000, Data:  11 "
            "-32767 15");

    m_ui->Clear();
    m_ui->ScriptAnswer(MessageResult::No);
    EXPECT_EQ(r->ReadData(), 1);
    EXPECT_EQ(m_ui->Messages().size(), 1u);
    EXPECT_EQ(r->vData[0], (std::vector<std::int16_t>{10, 11, 12}));
    EXPECT_EQ(r->vData[1], (std::vector<std::int16_t>{-32767, -32767, -32767}));
    EXPECT_EQ(r->vData[2], (std::vector<std::int16_t>{15, 15, 15}))
        << "the second status word of 20 channels";

    // No answer is scripted this time. The two messages, one each for records 2 and 3, are what
    // continuing with Yes gives.
    m_ui->Clear();
    EXPECT_EQ(r->ReadData(), 1);
    EXPECT_EQ(m_ui->Messages().size(), 2u) << "Yes goes on asking";

    m_ui->Clear();
    // The same record is read again in the other layout without another ReadCfg. Digital channel k
    // now has its own column 1 + k, so column 16 is bit 15 of the first word and column 17 is bit
    // 0 of the second.
    r->iPackedDigital = 0;
    EXPECT_EQ(r->ReadData(), 1);
    EXPECT_EQ(
        MessageTexts(),
        (std::vector<std::string>{"Warning: Inconsistent Sample Count in COMTRADE file " + Path("b.dat")}));
    EXPECT_EQ(r->vData[1], (std::vector<std::int16_t>{1, 1, 1}));
    EXPECT_EQ(r->vData[16], (std::vector<std::int16_t>{1, 1, 1})) << "bit 15 of the first word";
    EXPECT_EQ(r->vData[17], (std::vector<std::int16_t>{1, 1, 1})) << "bit 0 of the second word";
    EXPECT_EQ(r->vData[20], (std::vector<std::int16_t>{1, 1, 1}));
}

TEST_F(ComtradeTest, DeclaredCountsNeverOutgrowTheFiles) {
    // Counts come from the configuration file: a short or lying data file is read as far as it
    // goes, and nothing is allocated for samples that are not there.
    Write("short.cfg", BinaryCfg(2000000000));
    Write("short.dat", BinaryRecords({1, 2, 3}));
    auto r = Record("short");
    ASSERT_EQ(r->ReadCfg(), 1);
    ASSERT_EQ(r->ReadData(), 1);
    EXPECT_EQ(r->nSamples, 3);
    EXPECT_EQ(r->sError, "DAT file holds 3 of 2000000000 samples: " + Path("short.dat"));
    EXPECT_EQ(r->vData[0].size(), 3u);

    // 4000 + 96 is exactly the limit of 4096 channels, so the configuration is accepted and column
    // 4095 is the last one.
    Write("wide.cfg", AsciiCfg(4000, 96, "1000", 2000000000));
    Write("wide.dat", "1,0,1,2\r\n2,1,3,4\r\n");
    auto w = Record("wide");
    ASSERT_EQ(w->ReadCfg(), 1);
    ASSERT_EQ(w->ReadData(), 1);
    EXPECT_EQ(w->nSamples, 2) << "two short rows of 4096 channels, the rest of each row 0";
    EXPECT_EQ(w->vData[4095].size(), 2u);
    EXPECT_EQ(w->sError, "DAT file holds 2 of 2000000000 samples: " + Path("wide.dat"));

    auto none = Record("none");
    none->nAnalog = 1;
    none->nSamples = 0;
    Write("none.dat", "");
    none->iBinary = 1;
    EXPECT_EQ(none->ReadData(), 0);
    EXPECT_EQ(none->sError, "Error in Comtrade::AllocateShortData - invalid # of samples");
    // 2^20 samples of 4096 channels are 2^32 values, a product that no longer fits 32 bits; the
    // request has to be refused, not wrapped to a small size.
    none->nSamples = 1 << 20;
    none->nAnalog = 4096;
    EXPECT_EQ(none->AllocateFloatData(), 0);
    EXPECT_EQ(none->sError, "Error in Comtrade::AllocateFloatData - invalid # of samples");
    // One digital channel more makes 4097, past the table limit, so the refusal now names the
    // channels.
    none->nDigital = 1;
    EXPECT_EQ(none->AllocateShortData(), 0);
    EXPECT_EQ(none->sError, "Error in Comtrade::AllocateShortData - Number of channels > MAX_CHAN");
}

TEST_F(ComtradeTest, WritersRefuseRecordsTheyCannotWrite) {
    auto r = Record("w");
    r->nAnalog = 2;
    r->nSamples = 4;
    // The stamps of the data file are computed from the rate, so a rate of 0 is refused. Each step
    // below repairs the previous fault, so that the next check is the one that answers.
    r->dSampleRate = 0.0;
    ASSERT_EQ(r->AllocateShortData(), 1);
    EXPECT_EQ(r->WriteData(), 0);
    EXPECT_EQ(r->sError, "Invalid sampling rate for binary COMTRADE DAT file: 0");
    r->dSampleRate = 100.0;
    // An emptied column stands for a channel whose samples were never supplied; the writer has to
    // notice it before indexing by nSamples.
    r->vData[1].clear();
    r->iBinary = 0;
    EXPECT_EQ(r->WriteData(), 0);
    EXPECT_EQ(r->sError, "No sample data for channel 2 of ASCII COMTRADE DAT file");
    r->nAnalog = 5000;
    EXPECT_EQ(r->WriteCfg(), 0);
    EXPECT_EQ(r->sError, "Invalid number of channels: 5000 0");
    r->nAnalog = 2;
    // The path is set directly, past SetFileNames, to a folder that does not exist, so creating
    // the file is what fails.
    r->sCfgPath = Path("missing/folder/w.cfg");
    EXPECT_EQ(r->WriteCfg(), 0);
    EXPECT_EQ(r->sError, "Could not create COMTRADE CFG file: " + Path("missing/folder/w.cfg"));

    // A record without samples (or without a channel) was written, and its own reader refused it
    // ("invalid # of samples"): neither file is written.
    for (const auto& [analog, samples] : {std::pair{2, 0}, std::pair{0, 4}}) {
        auto empty = Record("empty");
        empty->nAnalog = analog;
        empty->nSamples = samples;
        empty->dSampleRate = 100.0;
        EXPECT_EQ(empty->WriteCfg(), 0);
        EXPECT_EQ(empty->sError, common::CFormat("Invalid COMTRADE record: %d analog, 0 digital channels, %d "
                                                 "samples",
                                                 analog, samples));
        for (int binary : {0, 1}) {
            empty->iBinary = binary;
            EXPECT_EQ(empty->WriteData(), 0);
            // Only the common part of the message is checked, since the text may differ between
            // the two file types.
            EXPECT_NE(empty->sError.find("COMTRADE record"), std::string::npos) << empty->sError;
        }
        // The refusals must come before the files are created, or an empty file would be left
        // behind.
        EXPECT_FALSE(std::filesystem::exists(Path("empty.cfg")));
        EXPECT_FALSE(std::filesystem::exists(Path("empty.dat")));
    }
}

TEST_F(ComtradeTest, FloatConversionMapsOntoTheSixteenBitRange) {
    auto r = Record("f");
    r->nAnalog = 3;
    r->nSamples = 5;
    ASSERT_EQ(r->AllocateShortData(), 1);
    ASSERT_EQ(r->AllocateFloatData(), 1);
    // A channel without any spread has no range to divide by: its value goes into the offset, the
    // multiplier is 1 and the samples are 0.
    r->vFloatData[0] = {5.0f, 5.0f, 5.0f, 5.0f, 5.0f};
    r->vFloatData[1] = {-2.0f, 0.5f, COMTRADE_MISSING_FLOAT, 3.0f, 1.0f};
    r->vFloatData[2] = {COMTRADE_MISSING_FLOAT, COMTRADE_MISSING_FLOAT, COMTRADE_MISSING_FLOAT,
                        COMTRADE_MISSING_FLOAT, COMTRADE_MISSING_FLOAT};
    // Kept as a copy because ConvertShortToFloat overwrites the float columns.
    const std::vector<float> ramp = r->vFloatData[1];
    ASSERT_EQ(r->ConvertFloatToShort(), 1) << r->sError;

    EXPECT_EQ(r->vData[0], (std::vector<std::int16_t>{0, 0, 0, 0, 0})) << "a constant channel";
    EXPECT_EQ(r->vMultiplier[0], 1.0);
    EXPECT_EQ(r->vOffset[0], 5.0);
    EXPECT_EQ(r->vData[1][0], -32762) << "the smallest value";
    EXPECT_EQ(r->vData[1][3], 32762) << "the largest value";
    EXPECT_EQ(r->vData[1][2], COMTRADE_MISSING);
    EXPECT_EQ(r->vData[2][0], COMTRADE_MISSING) << "a channel with no value at all";

    ASSERT_EQ(r->ConvertShortToFloat(), 1);
    // The span from -2 to 3 is spread over 65524 steps, from -32762 to 32762, which makes a step
    // of about 0.0000763. Rounding to the nearest step costs at most half of that; the extra 1e-6
    // allows for float precision.
    const double step = 5.0 / 65524.0;
    for (int i : {0, 1, 3, 4})
        EXPECT_NEAR(r->vFloatData[1][i], ramp[i], step / 2 + 1e-6) << "sample " << i << " within half a step";
    EXPECT_EQ(r->vFloatData[1][2], COMTRADE_MISSING_FLOAT);
    EXPECT_FLOAT_EQ(r->vFloatData[0][3], 5.0f);

    r->vFloatData[1].clear();
    EXPECT_EQ(r->ConvertFloatToShort(), 0);
    EXPECT_EQ(r->sError, "Error in Comtrade::ConvertFloatToShort - Null ch_float pointer");
}

TEST_F(ComtradeTest, ListsTheConfigurationFilesOfAFolder) {
    // The listing looks for ".ct1" files in any spelling and reads each under its own name.
    CfgLines lines;
    lines.stamp = "01/02/2003,04:05:06";
    Write("list/a.ct1", lines.Text());
    lines.stamp = "03/04/2005,06:07:08";
    Write("list/B.CT1", lines.Text());
    // A file that cannot be read stays in the list and gets the time 0, so the two result vectors
    // keep the same length.
    Write("list/c.ct1", "damaged\r\n");
    Write("list/d.dat", "");
    Write("list/e.cfg", lines.Text());
    auto r = std::make_unique<Comtrade>();
    EXPECT_EQ(r->sFilePattern, "*.ct1");
    // Counting also stores the folder in sFilePattern, and the listing below takes no folder of
    // its own, so this call has to come first. The folder is passed with its closing slash.
    EXPECT_EQ(r->CountConfigFiles(Path("list") + "/"), 3);
    EXPECT_EQ(r->sFilePattern, Path("list") + "/*.ct1");
    std::vector<std::string> paths;
    std::vector<std::int64_t> times;
    EXPECT_EQ(r->ListConfigFiles(paths, times), 3);
    // The order goes by character code, so the capital B comes before the small a; the times
    // follow the same order as the paths.
    EXPECT_EQ(paths, (std::vector<std::string>{Path("list/B.CT1"), Path("list/a.ct1"), Path("list/c.ct1")}));
    EXPECT_EQ(times, (std::vector<std::int64_t>{Utc(2005, 3, 4, 6, 7, 8), Utc(2003, 1, 2, 4, 5, 6), 0}));
}

}  // namespace
