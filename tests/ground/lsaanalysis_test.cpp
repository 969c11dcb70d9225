/*
 * Runs the lightning analysis on one or two simple elements and checks exposed areas, strike
 * records and the reasons given for a refusal. Each test takes its own copy of a small two-step
 * set-up, keeps the elements in a vector that owns them and hands RunAnalysis plain pointers, a
 * result object, a stop flag and a message. A return of 1 means the results can be read, while 0
 * leaves the reason in the message. The two tests on oversized grids then read coarser settings
 * out of that message and run again with them.
 */
#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ground/clsa.h"
#include "tests/ground/lsatestelements.h"

namespace {

/// An analysis of two crest steps of 10 kA each with the IEEE model (r = 8 I^0.65).
CLsa TenKiloAmpere() {
    CLsa lsa;
    // The two lists pair up by index: probability 1 at 0 kA and 0 at 10 kA. This makes the first
    // test's expected strikes 100 x 0.12 x 1 = 12 on step 0 and 0 on step 1.
    lsa.table.crestCurrent = {0.0, 10.0};
    lsa.table.crestProbability = {1.0, 0.0};
    lsa.params.nCrestSteps = 2;
    lsa.params.dMinStrokeCurrent = 10.0;
    lsa.params.dSkyStepPercent = 1.5;
    return lsa;
}

// The pointers only borrow the elements, so the owning vector must outlive every use of the
// result.
std::vector<Electrode*> Pointers(const std::vector<std::unique_ptr<Electrode>>& elements) {
    std::vector<Electrode*> pointers;
    for (const auto& e : elements)
        pointers.push_back(e.get());
    return pointers;
}

TEST(LsaAnalysis, LoneMastExposesThePlanDiskOfTheRollingSphere) {
    const CLsa lsa = TenKiloAmpere();
    const double h = 10.0;
    std::vector<std::unique_ptr<Electrode>> elements;
    elements.push_back(lsatest::Mast(nullptr, 3.0, -2.0, h));
    LsaResults results;
    std::string message;
    std::atomic<int> stop{0};
    ASSERT_EQ(lsa.RunAnalysis(Pointers(elements), results, stop, message), 1) << message;
    ASSERT_EQ(results.StepCount(), 2);
    EXPECT_EQ(results.counts.front(), 0);
    const double r = 8.0 * std::pow(10.0, 0.65);
    // A sphere resting on the ground has its centre at height r, so it touches a top at height h
    // from a plan distance of sqrt(r^2 - (r - h)^2), which is this expression. Here r is about
    // 35.7 and h is 10, giving a radius near 24.8 and a disk near 1931. The formula holds only
    // while h is below r.
    const double radius = std::sqrt(2.0 * r * h - h * h);
    const double disk = std::numbers::pi * radius * radius;
    EXPECT_NEAR(results.ExposedArea(0, {}), disk, 0.02 * disk);
    // With a single mast, restricting the area to element 0 must change nothing. Both steps use
    // the same 10 kA sphere, so they share one disk, and the index past the last step yields 0.
    EXPECT_NEAR(results.ExposedArea(1, {0}), disk, 0.02 * disk);
    EXPECT_EQ(results.ExposedArea(2, {}), 0.0);
    for (const LsaStrikeRecord& record : results.records) {
        // Comparing with 0 makes the tolerance an upper bound: no recorded centre may lie further
        // from the mast than the disk's radius plus one grid step.
        EXPECT_NEAR(record.centre.DistanceXY({3.0, -2.0, 0.0}), 0.0, radius + results.step[0]);
        EXPECT_NEAR(record.strike.z, h, 1e-9) << "below the sphere's radius only the top is struck";
    }
    // Both steps stand for one band of currents: all strokes above the smallest on step 0, none on step 1.
    EXPECT_DOUBLE_EQ(results.ExpectedStrikes(0, 1.0e6), 100.0 * 0.12 * (1.0 - 0.0));
    EXPECT_DOUBLE_EQ(results.ExpectedStrikes(1, 1.0e6), 100.0 * 0.12 * (0.0 - 0.0));
}

TEST(LsaAnalysis, TallerOfTwoMastsTakesTheStrokesBetweenThem) {
    const CLsa lsa = TenKiloAmpere();
    std::vector<std::unique_ptr<Electrode>> elements;
    elements.push_back(lsatest::Mast(nullptr, 0.0, 0.0, 10.0));
    elements.push_back(lsatest::Mast(nullptr, 20.0, 0.0, 30.0));
    LsaResults results;
    std::string message;
    std::atomic<int> stop{0};
    ASSERT_EQ(lsa.RunAnalysis(Pointers(elements), results, stop, message), 1) << message;
    // Standing alone, the two disks would differ only about twofold (2rh - h^2 is near 1244 for 30
    // m and 615 for 10 m). A ratio above 4 therefore needs the area they share to go largely to
    // the taller mast.
    EXPECT_GT(results.ExposedArea(0, {1}), 4.0 * results.ExposedArea(0, {0}));
    // The parts add up to the unfiltered area only if each strike is credited to exactly one mast,
    // with none lost or counted twice.
    EXPECT_NEAR(results.ExposedArea(0, {0}) + results.ExposedArea(0, {1}), results.ExposedArea(0, {}), 1e-6);
}

TEST(LsaAnalysis, RefusesAFlatExtentAndStopsCleanly) {
    const CLsa lsa = TenKiloAmpere();
    std::string message;
    std::atomic<int> stop{0};
    LsaResults results;
    const struct {
        const char* name;
        Point3D a;
        Point3D b;
    } flat[] = {
        {"wire along x", {0.0, 0.0, 10.0}, {50.0, 0.0, 10.0}},
        {"vertical wire", {5.0, 5.0, 0.0}, {5.0, 5.0, 20.0}},
    };
    // The first wire has no extent in y and the second none in x or y, so neither spans a plan
    // area to sweep.
    for (const auto& c : flat) {
        std::vector<std::unique_ptr<Electrode>> elements;
        elements.push_back(std::make_unique<lsatest::TestStroke>(nullptr, 22, c.a, c.b, 0.0));
        EXPECT_EQ(lsa.RunAnalysis(Pointers(elements), results, stop, message), 0) << c.name;
        EXPECT_EQ(message, "Invalid System extend") << c.name;
    }
    std::vector<std::unique_ptr<Electrode>> elements;
    elements.push_back(lsatest::Mast(nullptr, 0.0, 0.0, 10.0));
    // The flag is raised before the call, and the mast is one that runs in the other tests, so
    // only the flag can account for the 0.
    stop = 1;
    EXPECT_EQ(lsa.RunAnalysis(Pointers(elements), results, stop, message), 0);
    EXPECT_EQ(message, "Analysis Aborted");
    EXPECT_TRUE(results.records.empty());
    EXPECT_TRUE(results.counts.empty()) << "not even the leading 0";
}

TEST(LsaAnalysis, AGridTooFineForMinutesIsRefusedBeforeItsSweep) {
    // A fine grid over one sphere swept past a minute, and a file's values could ask for hours:
    // the sweep is counted first and refused with how long it would take and what would fit.
    CLsa lsa = TenKiloAmpere();
    lsa.params.dSkyStepPercent = 0.01;
    lsa.params.dDiscrSize = 0.1;
    std::vector<std::unique_ptr<Electrode>> elements;
    elements.push_back(lsatest::Mast(nullptr, 0.0, 0.0, 10.0));
    LsaResults results;
    std::string message;
    std::atomic<int> stop{0};
    // The stop flag is still 0 here, so the refusal comes from the size of the grid and not from
    // an abort.
    EXPECT_EQ(lsa.RunAnalysis(Pointers(elements), results, stop, message), 0);
    EXPECT_TRUE(results.records.empty());
    EXPECT_NE(message.find("The lightning analysis would test up to"), std::string::npos) << message;
    EXPECT_NE(message.find("minutes; it is not run."), std::string::npos) << message;
    const std::size_t at = message.find("D_LSA_SKY_STEP_PER ");
    ASSERT_NE(at, std::string::npos) << message;
    // The coarser grid it names is one that runs.
    const std::size_t step = message.find("D_LSA_DISCR_SIZE ");
    // The offsets 17 and 19 are the lengths of the two setting names with their trailing space, so
    // each substring starts at its number, and stod ignores the text after it. Both values must be
    // read before the next run, which overwrites the message.
    lsa.params.dDiscrSize = std::stod(message.substr(step + 17));
    lsa.params.dSkyStepPercent = std::stod(message.substr(at + 19));
    stop = 1;  // counted and let through: the sweep starts and is stopped at once
    EXPECT_EQ(lsa.RunAnalysis(Pointers(elements), results, stop, message), 0);
    EXPECT_EQ(message, "Analysis Aborted");
}

TEST(LsaAnalysis, RecordsBeyondTheirMemoryAreRefusedBeforeTheSweep) {
    // The form's finest grid over a wide low structure keeps a strike record at nearly every
    // position (1.9 GB for one sphere): the positions bound the records and are counted first.
    CLsa lsa = TenKiloAmpere();
    // Only this size is made finer and the sky step stays at 1.5, yet over a 2000 by 2000 extent
    // that is enough to meet the memory limit instead of the time limit.
    lsa.params.dDiscrSize = 0.1;
    std::vector<std::unique_ptr<Electrode>> elements;
    elements.push_back(std::make_unique<lsatest::TestStroke>(nullptr, 22, Point3D(0, 0, 0.04),
                                                             Point3D(2000, 2000, 0.04), 0.0));
    LsaResults results;
    std::string message;
    std::atomic<int> stop{0};
    EXPECT_EQ(lsa.RunAnalysis(Pointers(elements), results, stop, message), 0);
    EXPECT_TRUE(results.records.empty());
    EXPECT_NE(message.find("The lightning analysis would keep up to"), std::string::npos) << message;
    EXPECT_NE(message.find(" MB, more than the 256 MB it may use; it is not run."), std::string::npos)
        << message;
    const std::size_t at = message.find("D_LSA_SKY_STEP_PER ");
    ASSERT_NE(at, std::string::npos) << message;
    const std::size_t step = message.find("D_LSA_DISCR_SIZE ");
    lsa.params.dDiscrSize = std::stod(message.substr(step + 17));
    lsa.params.dSkyStepPercent = std::stod(message.substr(at + 19));
    // An abort message in place of a size refusal shows that the suggested grid passed the
    // counting, without the test having to wait for a full sweep.
    stop = 1;
    EXPECT_EQ(lsa.RunAnalysis(Pointers(elements), results, stop, message), 0);
    EXPECT_EQ(message, "Analysis Aborted") << "the coarser grid it names is one that runs";
}

}  // namespace
