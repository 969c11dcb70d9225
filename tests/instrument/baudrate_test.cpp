#include <gtest/gtest.h>

#include "common/cformat.h"
#include "instrument/linkglobals.h"
#include "tests/instrument/linkfixture.h"

namespace {

// The unit is switched with "BAUDRATE n", n = round(524288 / baud) for models 2001/3001 and
// round(638969 / baud) for model 4001; the unit then listens at 524288 / n (or 638969 / n), and the
// host's own rate must be close enough for it to hear the next command.
struct BaudCase {
    const char* name;
    int model;
    int linkType;
    int target;
    int divisor;
};

const BaudCase kBaudCases[] = {
    {"Serial2001To57600", 2001, 1, 57600, 9},  {"Serial3001To19200", 3001, 1, 19200, 27},
    {"Serial4001To57600", 4001, 1, 57600, 11}, {"Usb2001To104858", 2001, 2, 104858, 5},
    {"Usb3001To131072", 3001, 2, 131072, 4},   {"Usb4001To128000", 4001, 2, 128000, 5},
    {"Usb4001To159700", 4001, 2, 159700, 4},   {"Usb4001To213389", 4001, 2, 213389, 3},
};

class BaudNegotiation : public LinkTest, public ::testing::WithParamInterface<BaudCase> {};

TEST_P(BaudNegotiation, SwitchesBothSidesAndKeepsTalking) {
    const BaudCase& c = GetParam();
    iUserKyrUnitID = c.model;
    auto& unit = StartUnit(c.model, 38400);
    if (c.linkType == 2) {
        iKyrComType = 2;
        AttachUsbUnit();
    }
    OpenLink(c.linkType, 38400);
    ASSERT_EQ(Reply("RESET"), "OK");
    m_com->SetTargetBaudRate(c.target);
    ASSERT_EQ(m_com->UpdateBaudRate(), 1);
    EXPECT_EQ(m_com->CurrentBaudRate(), c.target);
    // Nothing answers "BAUDRATE"; the answer to the next command shows the unit has taken it.
    EXPECT_EQ(Reply("ID"), std::to_string(c.model)) << "unit hears the host at the new rate";
    const auto commands = unit.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2], common::CFormat("BAUDRATE %d", c.divisor));
    const double clock = c.model == 4001 ? 638969.0 : 524288.0;
    EXPECT_NEAR(unit.UnitBaud(), clock / c.divisor, 1.0);
}

INSTANTIATE_TEST_SUITE_P(ModelsAndLinks, BaudNegotiation, ::testing::ValuesIn(kBaudCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, UnitAtAnotherRateIsNotHeard) {
    StartUnit(2001, 19200);
    OpenLink(1, 38400);
    int ok = 1;
    Reply("RESET", kSendOnce, &ok);
    EXPECT_EQ(ok, 0);
    m_com->SetCurrentBaudRate(19200);
    m_com->SetBaudRate();
    EXPECT_EQ(Reply("RESET"), "OK");
}

TEST_F(LinkTest, UnknownModelRefusesTheSwitch) {
    iUserKyrUnitID = 0;
    OpenLink(1, 38400);
    m_com->SetTargetBaudRate(57600);
    EXPECT_EQ(m_com->UpdateBaudRate(), 0);
    EXPECT_TRUE(StatusShown("Invalid Kyr Unit ID in UpdateBaudRate()"));
    EXPECT_EQ(m_com->CurrentBaudRate(), 57600) << "the current rate keeps the target value";
}

// Hunting for a silent unit walks the table of the link and model and wraps to its first entry.
struct StepCase {
    const char* name;
    int linkType;
    int model;
    int from;
    int to;
};

const StepCase kSteps[] = {
    {"SerialWraps", 1, 2001, 57600, 19200},       {"SerialNext", 1, 3001, 19200, 38400},
    {"SerialUnknownRate", 1, 2001, 12345, 19200}, {"Usb4001Next", 2, 4001, 213389, 212990},
    {"Usb4001Wraps", 2, 4001, 212990, 38400},     {"UsbOtherNext", 2, 2001, 104858, 131072},
    {"UsbOtherWraps", 2, 3001, 131072, 38400},
};

class BaudStep : public LinkTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(BaudStep, MovesToTheNextTableEntry) {
    const StepCase& c = GetParam();
    iUserKyrUnitID = c.model;
    iKyrComType = c.linkType;
    KyrCom com;
    com.SetTimeScale(kTimeScale);
    com.SetCurrentBaudRate(c.from);
    com.StepBaudRate();
    EXPECT_EQ(com.CurrentBaudRate(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Tables, BaudStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaudTable, EndsWithZeroAndIsEmptyWithoutALink) {
    iUserKyrUnitID = 4001;
    iKyrComType = 2;
    KyrCom com;
    EXPECT_EQ(com.GetBaudRateTableEntry(5), 212990);
    EXPECT_EQ(com.GetBaudRateTableEntry(6), 0);
    iKyrComType = 0;
    EXPECT_EQ(com.GetBaudRateTableEntry(0), 0);
    iKyrComType = 1;
}

}  // namespace
