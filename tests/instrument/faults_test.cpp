#include <gtest/gtest.h>

#include "tests/instrument/linkfixture.h"

namespace {

// Each fault the unit can commit gives its message, and once the unit behaves again the same open
// link works: nothing of the failed exchange is left in the way.
enum class Operation { Download, Command, DcOffsetLine, ChargeStatus };

struct FaultCase {
    const char* name;
    kyremu::UnitFaults faults;
    Operation operation;
    int result;          // words, or the success flag
    const char* status;  // status text expected, "" for none
    const char* reply;   // reply text of a command
};

kyremu::UnitFaults Fault(bool kyremu::UnitFaults::*flag) {
    kyremu::UnitFaults f;
    f.*flag = true;
    return f;
}

const std::vector<FaultCase>& FaultCases() {
    using F = kyremu::UnitFaults;
    static const std::vector<FaultCase> cases = {
        {"BadCheckByte", Fault(&F::badCheckByte), Operation::Download, 0, "Parity Error in RequestDataPacket",
         ""},
        {"ShortBlock", Fault(&F::shortBlock), Operation::Download, 0,
         "Timeout in RequestDataPacket. Command: DOWNLOAD 1", ""},
        {"MissingBlock", Fault(&F::missingBlock), Operation::Download, 0,
         "Timeout in RequestDataPacket. Command: DOWNLOAD 1", ""},
        {"MissingBlockTrailer", Fault(&F::missingTrailingByte), Operation::Download, 64, "", ""},
        {"MissingPrompt", Fault(&F::missingPrompt), Operation::Command, 0, "KYR Command SAMPLES 64", ""},
        {"MissingTrailingByte", Fault(&F::missingTrailingByte), Operation::Command, 0,
         "KYR Command SAMPLES 64", ""},
        {"SilentCommand", Fault(&F::silent), Operation::Command, 0, "KYR Command SAMPLES 64", ""},
        {"SilentLine", Fault(&F::silent), Operation::DcOffsetLine, 0,
         "Timeout in TransmitLine. Command = DCOFFSET", ""},
        {"NeverCharged", Fault(&F::neverCharged), Operation::ChargeStatus, 1, "", "NOT CHARGED"},
        {"ResetNotOk", Fault(&F::resetNotOk), Operation::Command, 1, "", "ERROR"},
    };
    return cases;
}

class UnitFault : public LinkTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    int Run(Operation op, std::string& reply) {
        std::vector<std::int16_t> words(64);
        std::array<char, 64> text{};
        switch (op) {
            case Operation::Download:
                return m_com->RequestDataPacket("DOWNLOAD 1", words);
            case Operation::DcOffsetLine:
                return m_com->TransmitLine("DCOFFSET");
            case Operation::ChargeStatus: {
                m_com->SendCommand("CHARGE", {}, kSendOnce);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                const int ok = m_com->SendCommand("CHARGE STATUS", text, kSendOnce);
                reply = text.data();
                return ok;
            }
            case Operation::Command: {
                const std::string command = GetParam().faults.resetNotOk ? "RESET" : "SAMPLES 64";
                const int ok = m_com->SendCommand(command, text, kSendOnce);
                reply = text.data();
                return ok;
            }
        }
        return -1;
    }
};

TEST_P(UnitFault, GivesItsMessageAndLeavesTheLinkUsable) {
    const FaultCase& c = GetParam();
    auto& unit = StartUnit(2001);
    OpenLink();
    ASSERT_EQ(Reply("SAMPLES 64", kSendWithRetries), "");
    ASSERT_EQ(Reply("RUN", kSendWithRetries), "");
    m_ui->Clear();

    unit.SetFaults(c.faults);
    std::string reply;
    EXPECT_EQ(Run(c.operation, reply), c.result);
    EXPECT_EQ(reply, c.reply);
    if (*c.status) {
        EXPECT_TRUE(StatusShown(c.status)) << c.status;
    } else {
        EXPECT_TRUE(m_ui->StatusTexts().empty());
    }

    unit.SetFaults({});
    EXPECT_EQ(Reply("RESET"), "OK");
    std::vector<std::int16_t> words(64);
    EXPECT_EQ(Reply("SAMPLES 64"), "");
    EXPECT_EQ(Reply("RUN"), "");
    EXPECT_EQ(m_com->RequestDataPacket("DOWNLOAD 1", words), 64);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnitFault, ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
