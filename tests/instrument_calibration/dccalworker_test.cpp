// The DC offset workers against the emulated unit: offsets in percent of full scale for every
// model, a gain change that sets the unit up again, a unit whose blocks never arrive whole, and the
// reduction of one block (shift words large enough to overflow a 32-bit sum included).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "instrument/calibration/dccalworker.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

// A 2001 or 3001 block is averaged over its 273 words against 32768. One word of -273 among zeros
// gives a mean of -1 count, so the sign and fractions of a count per word have to survive the
// division.
TEST(DcOffsetPercent, ReducesABlockPerModel) {
    const std::vector<std::int16_t> full2001(273, 32767);
    EXPECT_NEAR(DcOffsetPercent(full2001, 2001), 100.0 * 32767 / 32768, 1e-9);
    std::vector<std::int16_t> mixed(273, 0);
    mixed[0] = -273;
    EXPECT_NEAR(DcOffsetPercent(mixed, 3001), -100.0 / 32768, 1e-12);

    struct Case {
        const char* name;
        std::int16_t sample, shift;
        double percent;
    };
    // For model 4001 the last of the 223 words is the shift and the 222 before it are samples,
    // scaled to 2^23. With shift 9 a sample becomes 32767 x 512 = 16776704; 222 of them add up to
    // about 3.7e9, past the 32-bit limit of 2.1e9. The result is near 200 %, so nothing is clamped
    // at full scale.
    const Case cases[] = {
        {"shift 0, full scale", 32767, 0, 32767.0 / 8388608.0 * 100.0},
        {"shift 9 would overflow 32 bits", 32767, 9, 32767.0 * 512 / 8388608.0 * 100.0},
        {"shift 15", -32768, 15, -32768.0 * 32768 / 8388608.0 * 100.0},
        {"negative shift counts as none", 1000, -3, 1000.0 / 8388608.0 * 100.0},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> block(223, c.sample);
        block[222] = c.shift;
        // The tolerance is relative, since the expected values run from about 0.01 % to -12800 %.
        EXPECT_NEAR(DcOffsetPercent(block, 4001), c.percent, 1e-9 * std::abs(c.percent)) << c.name;
    }
    EXPECT_EQ(DcOffsetPercent(std::vector<std::int16_t>(100, 5), 4001), 0.0) << "a short block is no offset";
}

class DcCalWorkerTest : public LinkTest, public ::testing::WithParamInterface<int> {
protected:
    DcCalShared& Start(int model, bool badBlocks = false) {
        kyremu::UnitOptions options;
        options.model = model;
        options.serialNumber = model == 2001 ? 17 : model == 3001 ? 40 : 60;
        options.scenario = kyremu::DefaultScenario(model);
        m_unit = kyremu::UnitEmulator::Start(options);
        // An exception, because gtest's ASSERT macros only work in functions returning void.
        if (!m_unit)
            throw std::runtime_error("no pseudo-terminal");
        m_session = std::make_unique<kyracquire::AcquireSession>();
        EXPECT_TRUE(m_session->Connect(m_unit->Path(), 0.1, 0.25)) << m_session->Error();
        kyremu::UnitFaults faults;
        faults.badCheckByte = badBlocks;
        // Set only after Connect, so the faults cannot disturb the connection itself.
        m_unit->SetFaults(faults);
        // These objects are global and keep their values from one test to the next, so the flags
        // and gains are set again before the thread starts. The thread may hold the reference
        // because the object outlives it.
        DcCalShared& shared = model == 2001 ? g_DcCal : model == 3001 ? g_DcCal3001 : g_DcCal4001;
        shared.run = 1;
        shared.changed = 0;
        shared.newData = 0;
        shared.voltageGain = shared.currentGain = shared.spareGain = 6;
        m_worker = std::thread([&shared, model] {
            if (model == 2001)
                DcCalWorker(shared);
            else if (model == 3001)
                DcCal3001Worker(shared);
            else
                DcCal4001Worker(shared);
        });
        return shared;
    }
    void TearDown() override {
        // The run flags must drop before the join, or it would wait for a worker still looping.
        // Tests that joined already leave nothing joinable.
        g_DcCal.run = g_DcCal3001.run = g_DcCal4001.run = 0;
        if (m_worker.joinable())
            m_worker.join();
        m_session.reset();
        LinkTest::TearDown();
    }
    /// Percent of full scale of the scenario's offset of `channel` at gain index `gain`.
    double Expected(int model, int gain, int channel) const {
        // Model 4001 has no gains, so its offsets sit in row 0. 1024 counts are 3.125 % on the
        // 16-bit scale but about 0.0122 % of 2^23.
        const int counts = m_unit->Scenario().dcOffsets[static_cast<std::size_t>(model == 4001 ? 0 : gain)]
                                                       [static_cast<std::size_t>(channel)];
        return counts * 100.0 / (model == 4001 ? 8388608.0 : 32768.0);
    }

    std::unique_ptr<kyracquire::AcquireSession> m_session;
    std::thread m_worker;
};

TEST_P(DcCalWorkerTest, ShowsTheUnitsOffsets) {
    const int model = GetParam();
    DcCalShared& shared = Start(model);
    ASSERT_TRUE(WaitUntil([&] { return shared.newData == 1; }));
    EXPECT_EQ(shared.workerActive.load(), 1);
    const int channels = model == 2001 ? 4 : 8;
    for (int c = 0; c < channels; ++c)
        EXPECT_NEAR(shared.offsets[static_cast<std::size_t>(c)].load(), Expected(model, 6, c), 1e-9) << c;
    shared.run = 0;
    m_worker.join();
    EXPECT_EQ(shared.workerActive.load(), 0);
    if (model == 4001) {
        for (const auto& command : m_unit->Commands())
            EXPECT_EQ(command.find("GAIN"), std::string::npos) << "model 4001 has no gains to send";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, DcCalWorkerTest, ::testing::Values(2001, 3001, 4001));

// TEST_F supplies no parameter, so the model is passed directly and GetParam must not be called
// here.
TEST_F(DcCalWorkerTest, AGainChangeSetsTheUnitUpAgain) {
    DcCalShared& shared = Start(2001);
    ASSERT_TRUE(WaitUntil([&] { return shared.newData == 1; }));
    // Forgets the first set-up, so the commands checked below can only come from the gain change.
    m_unit->ClearCommands();
    // The gain is stored before the flag, so a worker that sees the flag finds the new value.
    shared.voltageGain = 2;
    shared.changed = 1;
    shared.newData = 0;
    // A block taken at the old gain may still raise newData, hence the wait for the offset
    // belonging to gain 2 as well.
    ASSERT_TRUE(WaitUntil([&] {
        return shared.newData == 1 && std::abs(shared.offsets[1].load() - Expected(2001, 2, 1)) < 1e-9;
    }));
    const auto commands = m_unit->Commands();
    EXPECT_THAT(commands, ::testing::Contains("RESET"));
    EXPECT_THAT(commands, ::testing::Contains("VGAIN 2"));
    EXPECT_THAT(commands, ::testing::Contains("LOADSEQUENCE")) << "the zero bridge sequence goes again";
}

TEST_F(DcCalWorkerTest, Model2001GivesUpAfterTwentyFailures) {
    DcCalShared& shared = Start(2001, true);
    // Nothing clears the run flag before this join, so it returns only if the worker leaves its
    // loop on its own.
    m_worker.join();  // it ends by itself, with the run flag still set
    EXPECT_EQ(shared.run.load(), 1);
    EXPECT_EQ(shared.workerActive.load(), 0);
    EXPECT_EQ(shared.newData.load(), 0);
    EXPECT_THAT(m_unit->Commands(), ::testing::Contains("DOWNLOAD 0")) << "it gave up on the downloads";
}

}  // namespace
