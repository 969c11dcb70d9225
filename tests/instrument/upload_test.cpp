/*
 * Checks how a sequence of 1 and -1 words goes out to an emulated unit, judged by the link's
 * recorded writes. Each test starts the unit before it opens the link, sends, and then reads back
 * the byte counts, the gaps between writes and the status texts. The parameterised suite tells the
 * unit how many uploads to reject and checks the burst size and pause the link ends up with.
 */
#include <gtest/gtest.h>

#include "tests/instrument/linkfixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Values come in runs of five: k = 0 to 4 gives 1, 5 to 9 gives -1, 10 to 14 gives 1 again. n must
// not be negative, because the cast to size_t would ask for a huge vector.
std::vector<std::int16_t> Sequence(int n) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        s[static_cast<std::size_t>(k)] = (k / 5) % 2 ? -1 : 1;
    return s;
}

/// Writes after the "LOADSEQUENCE" line: the upload block as the host paced it.
std::vector<platform::testing::WriteRecord> UploadWrites(
    const std::vector<platform::testing::WriteRecord>& all) {
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string text(reinterpret_cast<const char*>(all[i].bytes.data()), all[i].bytes.size());
        // One write must hold the whole line, newline included, to match. Without a match the
        // result is empty, and the caller's size check fails.
        if (text == "LOADSEQUENCE\n")
            return {all.begin() + static_cast<long>(i) + 1, all.end()};
    }
    return {};
}

// The block goes out as the length word, bursts of at most 32 words each after an 8 ms pause, and
// the check word (XOR of the length and data bytes, then 0) after one more pause.
TEST_F(LinkTest, UploadIsPacedInBurstsAndEndsWithItsCheckWord) {
    auto& unit = StartUnit();
    OpenLink();
    const auto sequence = Sequence(100);
    ASSERT_EQ(m_com->UploadBridgeSequence(sequence), 1);
    EXPECT_EQ(unit.Sequence(), sequence) << "the unit took the block";

    const auto writes = UploadWrites(m_ports->Writes());
    ASSERT_EQ(writes.size(), 1u + 4u + 1u) << "length, 32 + 32 + 32 + 4 words, check";
    // The length counts itself and the check word: 2 + 2 * 100 + 2 = 204 bytes, low byte first.
    EXPECT_EQ(writes[0].bytes, (std::vector<std::byte>{std::byte{204}, std::byte{0}}));
    const std::size_t burstBytes[] = {64, 64, 64, 8};
    // The check covers the length word too, so the XOR starts at 204; its high byte is 0 and
    // changes nothing.
    unsigned x = 204;
    for (std::size_t b = 0; b < 4; ++b) {
        EXPECT_EQ(writes[b + 1].bytes.size(), burstBytes[b]);
        // writes[b] is the write before burst b, so b = 0 measures the pause after the length
        // word.
        EXPECT_GE(writes[b + 1].when - writes[b].when, std::chrono::milliseconds(8))
            << "pause before burst " << b;
        for (auto byte : writes[b + 1].bytes)
            x ^= std::to_integer<unsigned>(byte);
    }
    EXPECT_GE(writes[5].when - writes[4].when, std::chrono::milliseconds(8));
    EXPECT_EQ(writes[5].bytes, (std::vector<std::byte>{std::byte(x), std::byte{0}}));
    EXPECT_TRUE(StatusShown("Uploading Bridge Sequence..."));
    EXPECT_EQ(m_ui->StatusTexts().back().text, "") << "status cleared after a good upload";
}

TEST_F(LinkTest, EmptyUploadSendsLengthFourAndItsCheck) {
    StartUnit();
    OpenLink();
    ASSERT_EQ(Reply("LOADSEQUENCE", kSendWithRetries), "");
    // The command was sent by hand above; clearing the records leaves just the block's own writes
    // to count.
    m_ports->ClearWrites();
    EXPECT_EQ(m_com->TransmitDataPacket({}), 1);
    const auto writes = m_ports->Writes();
    ASSERT_EQ(writes.size(), 2u);
    // With no data the length is 2 + 2 = 4, and 4 XOR 0 is 4 again, so both words have the same
    // bytes.
    const std::vector<std::byte> four = {std::byte{4}, std::byte{0}};
    EXPECT_EQ(writes[0].bytes, four);
    EXPECT_EQ(writes[1].bytes, four) << "check word (0x04, 0x00)";
}

// Rejected uploads halve the burst and double the pause: 32/8, 16/16, 8/32, then give up.
struct FallbackCase {
    const char* name;
    int rejections;
    int result;
    int finalBurst;
    int finalPause;
};

// The third rejection changes nothing more: the last pair tried, 8 words and 32 ms, stays in
// place.
const FallbackCase kFallbacks[] = {
    {"SecondTry", 1, 1, 16, 16},
    {"ThirdTry", 2, 1, 8, 32},
    {"AllRejected", 3, 0, 8, 32},
};

class UploadFallback : public LinkTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(UploadFallback, HalvesTheBurstUntilTheUnitTakesIt) {
    const FallbackCase& c = GetParam();
    auto& unit = StartUnit();
    kyremu::UnitFaults faults;
    faults.rejectUploads = c.rejections;
    unit.SetFaults(faults);
    OpenLink();
    EXPECT_EQ(m_com->UploadBridgeSequence(Sequence(40)), c.result);
    EXPECT_EQ(m_com->BurstSize(), c.finalBurst);
    EXPECT_EQ(m_com->BurstPause(), c.finalPause);
    EXPECT_EQ(MessageShown("Bridge control sequence upload failed"), c.result == 0);
    EXPECT_TRUE(StatusShown("Error in TransmitDataPacket: ERROR TIMING"));
    EXPECT_TRUE(Spoken("Burst Packet Size 16"));
    // One rejection stops at 16 words; it takes a second to reach 8.
    EXPECT_EQ(Spoken("Burst Packet Size 8"), c.rejections >= 2);
    // The halved burst stays until reset; the link still works.
    m_com->ResetBurstParameters();
    EXPECT_EQ(m_com->BurstSize(), 32);
    EXPECT_EQ(Reply("RESET"), "OK");
}

// googletest builds the test names from these strings, so each must be unique and hold letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rejections, UploadFallback, ::testing::ValuesIn(kFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
