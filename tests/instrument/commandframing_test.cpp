#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "tests/instrument/linkfixture.h"
#include "tests/instrument/scriptedunit.h"

namespace {

// Each command of the vocabulary, sent as the acquisition sends it, must come back framed (echo,
// reply text, prompt, one more byte) with the reply the unit gives.
struct CommandCase {
    const char* name;
    int model;
    const char* command;
    const char* reply;
};

const CommandCase kCommands[] = {
    {"Reset2001", 2001, "RESET", "OK"},
    {"Id2001", 2001, "ID", "2001"},
    {"Id3001", 3001, "ID", "3001"},
    {"Id4001", 4001, "ID", "4001"},
    {"Samples", 2001, "SAMPLES 2048", ""},
    {"Measure", 3001, "MEASURE", ""},
    {"CalProbe", 3001, "CALPROBE 3", ""},
    {"CalProbeOff", 4001, "CALPROBE OFF", ""},
    {"ProbeA", 2001, "PROBE A", ""},
    {"ProbeB", 2001, "PROBE B", ""},
    {"HiVoltage", 2001, "HI VOLTAGE", ""},
    {"LowVoltage", 3001, "LOW VOLTAGE", ""},
    {"SourceOn", 3001, "SOURCE ON", ""},
    {"SourceOff", 4001, "SOURCE OFF", ""},
    {"Run", 4001, "RUN", ""},
    {"Charge", 2001, "CHARGE", ""},
    {"ChargeStatusIdle", 2001, "CHARGE STATUS", "NOT CHARGED"},
    {"Discharge", 3001, "DISCHARGE", ""},
    {"VoltageGain", 2001, "VGAIN 7", ""},
    {"CurrentGain", 3001, "CGAIN 3", ""},
    {"SetGain", 2001, "SGAIN 2", ""},
    {"ResetAdc", 3001, "RESETADC", ""},
    {"SquareWave", 2001, "SQUARE WAVE 65", "SQUARE WAVE 64.00 HZ"},
    {"SquareWavePhase", 2001, "SQUARE WAVE 585", "SQUARE WAVE 512.00 HZ"},
    {"GainOutOfRange", 4001, "VGAIN 1", "ERROR"},
};

class CommandFraming : public LinkTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandFraming, RepliesWithTheUnitsText) {
    const CommandCase& c = GetParam();
    StartUnit(c.model);
    OpenLink();
    int ok = 0;
    EXPECT_EQ(Reply(c.command, kSendWithRetries, &ok), c.reply);
    EXPECT_EQ(ok, 1);
    // The exchange consumed its answer whole: the next command is answered in step.
    EXPECT_EQ(Reply("ID"), std::to_string(c.model));
}

INSTANTIATE_TEST_SUITE_P(Vocabulary, CommandFraming, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, ChargeStatusTurnsChargedAfterTheChargeTime) {
    StartUnit(3001);
    OpenLink();
    EXPECT_EQ(Reply("CHARGE"), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(Reply("CHARGE STATUS").rfind("CHARGED", 0), 0u);
}

TEST_F(LinkTest, StatusReplyCarriesTheFirmwareText) {
    StartUnit(4001);
    OpenLink();
    const std::string status = Reply("STATUS");
    EXPECT_NE(status.find("VERSION 2.35 B"), std::string::npos) << status;
}

// Reply-text rules against hand-made answers: only bytes 0x20-0x7F are kept, at most 127 of them,
// and a buffer of size s gets s - 1 characters.
TEST_F(LinkTest, ReplyTextKeepsPrintableBytesAndItsLimits) {
    const std::string longText(200, 'A');
    ScriptedUnit unit([&](const std::string& line) {
        std::string out = line + "\r\n";
        if (line == "LONG")
            out += longText;
        if (line == "MIXED")
            out += std::string("O\x01K\x7F\x80\xFF!\t", 8);
        return out + "\r\n> ";
    });
    ASSERT_TRUE(unit.Ok());
    m_ports->AddPort("COM3", unit.Path());
    OpenLink();

    std::array<char, 256> big{};
    ASSERT_EQ(m_com->SendCommand("LONG", big, kSendOnce), 1);
    EXPECT_EQ(std::string(big.data()), std::string(127, 'A')) << "at most 127 characters are kept";

    std::array<char, 8> small{};
    ASSERT_EQ(m_com->SendCommand("LONG", small, kSendOnce), 1);
    EXPECT_EQ(std::string(small.data()), std::string(7, 'A')) << "a buffer of size s gets s - 1";

    EXPECT_EQ(Reply("MIXED"), std::string("OK\x7F!", 4)) << "control bytes and 0x80-0xFF dropped";
    EXPECT_EQ(m_com->SendCommand("MIXED", {}, kSendOnce), 1) << "no buffer: the reply is read and dropped";
}

// "DCOFFSET" answers three header lines and the offset table of the model: 2001 one line of the
// gain and four values per gain, 3001 the gain and eight values per gain, 4001 one line of eight.
struct DcOffsetCase {
    const char* name;
    int model;
    int lines;
    int tokensPerLine;
};

const DcOffsetCase kDcOffsetCases[] = {
    {"Model2001", 2001, 8, 5},
    {"Model3001", 3001, 8, 9},
    {"Model4001", 4001, 1, 8},
};

class DcOffsetTable : public LinkTest, public ::testing::WithParamInterface<DcOffsetCase> {};

TEST_P(DcOffsetTable, LinesCarryTheUnitsOffsets) {
    const DcOffsetCase& c = GetParam();
    auto& unit = StartUnit(c.model);
    OpenLink();
    ASSERT_EQ(Reply("SAMPLES 2048", kSendWithRetries), "");
    ASSERT_EQ(m_com->TransmitLine("DCOFFSET"), 1);
    std::array<char, 128> line{};
    for (int header = 0; header < 3; ++header)
        ASSERT_GT(m_com->ReceiveLine(line), 0);
    const auto& offsets = unit.Scenario().dcOffsets;
    for (int row = 0; row < c.lines; ++row) {
        const int length = m_com->ReceiveLine(line);
        ASSERT_EQ(length, static_cast<int>(std::strlen(line.data())) + 1);
        std::istringstream tokens(line.data());
        std::vector<int> values;
        for (int v; tokens >> v;)
            values.push_back(v);
        ASSERT_EQ(static_cast<int>(values.size()), c.tokensPerLine) << line.data();
        const int first = c.model == 4001 ? 0 : 1;
        if (c.model != 4001) {
            EXPECT_EQ(values[0], row) << "gain index leads the line";
        }
        for (int col = first; col < c.tokensPerLine; ++col) {
            EXPECT_EQ(values[col], offsets[row][col - first]) << "row " << row << " column " << col - first;
        }
    }
    // The prompt left behind does not upset the next exchange.
    EXPECT_EQ(Reply("RESET"), "OK");
}

INSTANTIATE_TEST_SUITE_P(Models, DcOffsetTable, ::testing::ValuesIn(kDcOffsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, ReceiveLineStopsAtTheBufferAndTimesOutOnSilence) {
    ScriptedUnit unit([](const std::string& line) { return line + "\r\n" + "ABCDEFGHIJ\r\n"; });
    ASSERT_TRUE(unit.Ok());
    m_ports->AddPort("COM3", unit.Path());
    OpenLink();
    ASSERT_EQ(m_com->TransmitLine("LINES"), 1);
    std::array<char, 5> shortBuffer{};
    EXPECT_EQ(m_com->ReceiveLine(shortBuffer), 5);
    EXPECT_STREQ(shortBuffer.data(), "ABCD");
    std::array<char, 64> rest{};
    EXPECT_EQ(m_com->ReceiveLine(rest), 7);
    EXPECT_STREQ(rest.data(), "EFGHIJ");
    EXPECT_EQ(m_com->ReceiveLine(rest), -1);
    EXPECT_TRUE(StatusShown("Timeout error ReceiveLine"));
}

}  // namespace
