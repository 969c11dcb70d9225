#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "common/cformat.h"
#include "tests/instrument/linkfixture.h"
#include "tests/instrument/scriptedunit.h"

namespace {

std::string Word(std::uint16_t w) {
    return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
}

/// A data block as the unit frames it, with the check word written by hand: XOR of every byte of
/// the length word and the data, placed in the low or the high byte.
std::string Block(const std::vector<std::int16_t>& words, bool checkInHighByte = false, int flipBit = -1) {
    std::string body = Word(static_cast<std::uint16_t>(2 * words.size() + 4));
    for (auto w : words)
        body += Word(static_cast<std::uint16_t>(w));
    unsigned x = 0;
    for (char c : body)
        x ^= static_cast<unsigned char>(c);
    if (flipBit >= 0)
        body[2] = static_cast<char>(body[2] ^ (1 << flipBit));
    const std::string check =
        checkInHighByte ? std::string{'\0', static_cast<char>(x)} : std::string{static_cast<char>(x), '\0'};
    return body + check + "> ";
}

// Hand-made blocks for the edge cases of the reader: announced lengths, chunking and the check word.
struct BlockCase {
    const char* name;
    std::string block;  // what follows the echo and the second line
    int capacity;
    int expected;         // words returned
    const char* message;  // status text, or "" for none
};

std::vector<std::int16_t> Ramp(int n) {
    std::vector<std::int16_t> w(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        w[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 257 - 30000);
    return w;
}

const std::vector<BlockCase>& BlockCases() {
    static const std::vector<BlockCase> cases = {
        {"CheckInLowByte", Block(Ramp(5)), 16, 5, ""},
        {"CheckInHighByte", Block(Ramp(5), true), 16, 5, ""},
        {"OneFlippedBit", Block(Ramp(5), false, 3), 16, 0, "Parity Error in RequestDataPacket"},
        {"ChunkOf256AndOne", Block(Ramp(257)), 300, 257, ""},
        {"ExactlyTheCapacity", Block(Ramp(8)), 8, 8, ""},
        {"MoreThanTheCapacity", Block(Ramp(9)), 8, 0, "Invalid nret in RequestDataPacket: 9"},
        {"NoWords", Word(4) + Word(4) + "> ", 8, 0, "Invalid nret in RequestDataPacket: 0"},
        {"NegativeLength", Word(0xFFF0) + "\0\0> ", 8, 0, "Invalid nret in RequestDataPacket: -10"},
        // The length word promises 6 words; 3 arrive. The reader must not take them as a block.
        {"ShorterThanAnnounced", Word(16) + Word(1) + Word(2) + Word(3), 16, 0,
         "Timeout in RequestDataPacket. Command: DOWNLOAD 1"},
    };
    return cases;
}

class HandMadeBlock : public LinkTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(HandMadeBlock, IsReadOrRefusedWithItsMessage) {
    const BlockCase& c = GetParam();
    ScriptedUnit unit([&](const std::string& line) { return line + "\r\n" + "DATA\r\n" + c.block; });
    ASSERT_TRUE(unit.Ok());
    m_ports->AddPort("COM3", unit.Path());
    OpenLink();
    std::vector<std::int16_t> words(static_cast<std::size_t>(c.capacity), 0);
    EXPECT_EQ(m_com->RequestDataPacket("DOWNLOAD 1", words), c.expected);
    if (*c.message) {
        EXPECT_TRUE(StatusShown(c.message)) << c.message;
        EXPECT_EQ(m_com->LastErrorText(), c.message);
    } else {
        const auto ramp = Ramp(c.expected);
        EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), words.begin()));
        EXPECT_TRUE(m_ui->StatusTexts().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, HandMadeBlock, ::testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XorChecksum, FoldsEveryByteOverTheStartValue) {
    const std::byte bytes[] = {std::byte{0x12}, std::byte{0x34}, std::byte{0xF0}, std::byte{0x0F}};
    EXPECT_EQ(KyrCom::XorChecksum(bytes, 0, 2), 0x12 ^ 0x34 ^ 0xF0 ^ 0x0F);
    EXPECT_EQ(KyrCom::XorChecksum(bytes, 0xAA, 1), 0xAA ^ 0x12 ^ 0x34);
    EXPECT_EQ(KyrCom::XorChecksum(bytes, 0x5A, 0), 0x5A);
}

// A measured record read back through the channel equals what the grounding scenario gives in
// closed form: samples = polarity x I x Z x gain / volts-per-count + DC offset.
TEST_F(LinkTest, Model3001RecordFollowsTheScenario) {
    auto& unit = StartUnit(3001);
    OpenLink();
    const int n = 256;
    std::vector<std::int16_t> sequence(n);
    for (int k = 0; k < n; ++k)
        sequence[k] = (k / 32) % 2 ? -1 : 1;
    for (const char* c : {"RESET", "SAMPLES 256"})
        ASSERT_EQ(Reply(c, kSendWithRetries), c == std::string("RESET") ? "OK" : "");
    ASSERT_EQ(m_com->UploadBridgeSequence(sequence), 1);
    for (const char* c : {"MEASURE", "VGAIN 2", "CGAIN 1", "SOURCE ON", "RUN", "SOURCE OFF"})
        Reply(c, kSendWithRetries);

    const auto& s = unit.Scenario();
    std::vector<std::int16_t> words(n);
    for (int channel : {0, 4, 6}) {
        ASSERT_EQ(m_com->RequestDataPacket(common::CFormat("DOWNLOAD %d", channel), words), n) << channel;
        const bool current = channel == 6;
        // The current channel runs against the probes on the measurement path.
        const double perAmp = current ? -1.0 / s.ampsPerCount : s.transferOhms[channel] / s.voltsPerCount;
        const double gain = current ? 2.0 : 4.0;
        const int offset = s.dcOffsets[current ? 1 : 2][channel];
        for (int k : {0, 31, 32, 100, 255}) {
            const double expected = sequence[k] * s.currentAmps * perAmp * gain + offset;
            EXPECT_NEAR(words[k], expected, 0.5) << "channel " << channel << " sample " << k;
        }
    }
}

// Model 4001 scales a channel that would overflow 16 bits by a power of two and appends the exponent.
TEST_F(LinkTest, Model4001BlockCarriesTheGainExponent) {
    auto& unit = StartUnit(4001);
    OpenLink();
    for (const char* c : {"SAMPLES 64", "MEASURE", "SOURCE ON", "RUN"})
        Reply(c, kSendWithRetries);
    const auto& s = unit.Scenario();
    std::vector<std::int16_t> words(65);
    ASSERT_EQ(m_com->RequestDataPacket("DOWNLOAD 0", words), 65) << "64 samples and the exponent word";
    const double peak = s.currentAmps * s.transferOhms[0] / s.voltsPerCount + std::abs(s.dcOffsets[0][0]);
    const int exponent = std::max(0, static_cast<int>(std::ceil(std::log2(peak / 32760.0))));
    EXPECT_EQ(words[64], exponent);
    EXPECT_NEAR(words[0] * std::ldexp(1.0, words[64]),
                s.currentAmps * s.transferOhms[0] / s.voltsPerCount + s.dcOffsets[0][0],
                std::ldexp(1.0, words[64]));
}

TEST_F(LinkTest, Model2001ProbeSetsSelectTheVoltageProbes) {
    auto& unit = StartUnit(2001);
    OpenLink();
    const auto& s = unit.Scenario();
    std::vector<std::int16_t> words(2048);
    for (int set = 0; set < 2; ++set) {
        Reply(set == 0 ? "PROBE A" : "PROBE B", kSendWithRetries);
        Reply("RUN", kSendWithRetries);
        ASSERT_EQ(m_com->RequestDataPacket("DOWNLOAD 2", words), 2048);
        // Without an uploaded sequence the source runs a square wave starting positive.
        EXPECT_NEAR(words[0],
                    s.currentAmps * s.transferOhms[set * 3 + 1] / s.voltsPerCount + s.dcOffsets[0][2], 0.5)
            << "unit channel 2 is probe " << set * 3 + 2;
    }
}

}  // namespace

namespace {

// On a calibration path every voltage channel sees the calibration resistance and the current runs
// with the probes; "HI VOLTAGE" raises the source current by the scenario's factor.
TEST_F(LinkTest, CalibrationPathAndHighVoltageChangeWhatTheUnitMeasures) {
    auto& unit = StartUnit(3001);
    OpenLink();
    const auto& s = unit.Scenario();
    std::vector<std::int16_t> words(64);
    const auto first = [&](int channel) {
        EXPECT_EQ(m_com->RequestDataPacket(common::CFormat("DOWNLOAD %d", channel), words), 64);
        return words[0] - s.dcOffsets[0][channel];
    };
    for (const char* c : {"SAMPLES 64", "CALPROBE 2", "SOURCE ON", "RUN"})
        Reply(c, kSendWithRetries);
    EXPECT_NEAR(first(3), s.currentAmps * s.calibrationOhms / s.voltsPerCount, 0.5);
    EXPECT_NEAR(first(6), s.currentAmps / s.ampsPerCount, 0.5) << "not inverted on a calibration path";
    for (const char* c : {"MEASURE", "HI VOLTAGE", "RUN"})
        Reply(c, kSendWithRetries);
    EXPECT_NEAR(first(3), s.hiVoltageFactor * s.currentAmps * s.transferOhms[3] / s.voltsPerCount, 0.5);
    for (const char* c : {"SOURCE OFF", "RUN"})
        Reply(c, kSendWithRetries);
    EXPECT_NEAR(first(3), 0, 0.5) << "no current without the source";
}

}  // namespace
