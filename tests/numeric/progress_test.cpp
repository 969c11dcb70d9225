#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "numeric/cholesky.h"
#include "numeric/crout.h"
#include "numeric/ludcmp.h"
#include "platform/api/userinteraction.h"
#include "platform/testing/scopedservice.h"
#include "testsupport.h"

namespace {

using namespace numeric_test;

struct ProgressCase {
    const char* name;
    int step;
    int total;
    const char* text;
    int quiet;
    const char* expected;  // null: nothing written
};

class ReportProgressCases : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ReportProgressCases, WritesOncePerWholePercentFrom400Up) {
    const ProgressCase& c = GetParam();
    Recording recording;
    EXPECT_EQ(ReportProgress(c.step, c.total, c.text, c.quiet), 1);
    const auto texts = recording.StatusTexts();
    if (c.expected) {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.expected);
    } else {
        EXPECT_TRUE(texts.empty());
    }
}

const ProgressCase kProgressCases[] = {
    {"Below400Silent", 398, 399, "Factoring Matrix", 0, nullptr},
    {"Step0Silent", 0, 400, "Factoring Matrix", 0, nullptr},
    {"Step1Silent", 1, 400, "Factoring Matrix", 0, nullptr},
    {"Step2FirstPercent", 2, 400, "Factoring Matrix", 0, "Factoring Matrix 1% completed (Dim=400)"},
    {"Step398Hundred", 398, 400, "Factoring Matrix", 0, "Factoring Matrix 100% completed (Dim=400)"},
    {"Step399Silent", 399, 400, "Factoring Matrix", 0, nullptr},
    {"NullTextSilent", 2, 400, nullptr, 0, nullptr},
    {"QuietSilent", 2, 400, "Factoring Matrix", 1, nullptr},
};

INSTANTIATE_TEST_SUITE_P(ReportProgress, ReportProgressCases, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportProgress, StopRequestReturnsZeroWhateverTheArguments) {
    Recording recording;
    g_bStopRequested = 1;
    EXPECT_EQ(ReportProgress(2, 400, "Factoring Matrix", 0), 0);
    EXPECT_EQ(ReportProgress(0, 10, nullptr, 1), 0);
    EXPECT_TRUE(recording.StatusTexts().empty());
}

TEST(Progress, LudcmpWritesEveryPercentInOrder) {
    Recording recording;
    const int n = 400;
    RealArray a = RandomReal(n, n, 4);
    std::vector<int> index(n);
    ASSERT_NE(Ludcmp(a.a, n, index.data()), 0.0);
    const auto texts = recording.StatusTexts();
    ASSERT_EQ(texts.size(), 100u);
    for (int p = 1; p <= 100; ++p)
        EXPECT_EQ(texts[p - 1], "Factoring Matrix " + std::to_string(p) + "% completed (Dim=400)");
}

TEST(Progress, CroutCountsOverOneStepLessAndUsesTheName) {
    Recording recording;
    RealArray a400 = RandomReal(400, 400, 6, 800.0);
    ASSERT_EQ(CroutFactor(a400.a, 400, "Ground Group Matrix"), 1);
    EXPECT_TRUE(recording.StatusTexts().empty()) << "order 400 counts 399 steps: below the threshold";
    RealArray a401 = RandomReal(401, 401, 7, 802.0);
    ASSERT_EQ(CroutFactor(a401.a, 401, "Ground Group Matrix"), 1);
    const auto texts = recording.StatusTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Factoring Ground Group Matrix 1% completed (Dim=400)");
    int count = 0;
    RealArray fix = RandomReal(401, 401, 8, 802.0);
    recording->Clear();
    ASSERT_EQ(CroutFactorFixPivots(fix.a, 401, &count, "Factoring Ground Matrix"), 1);
    EXPECT_EQ(recording.StatusTexts().front(), "Factoring Ground Matrix 1% completed (Dim=401)");
}

// Raises the stop flag when the status field reaches a given text, as the STOP command would.
class StopAtText final : public platform::UserInteraction {
public:
    explicit StopAtText(std::string trigger) : trigger_(std::move(trigger)) {}
    platform::MessageResult ShowMessage(std::string_view text, std::string_view, platform::MessageButtons,
                                        platform::MessageIcon) override {
        messages.push_back(std::string(text));
        return platform::MessageResult::Ok;
    }
    void SetStatus(platform::StatusTarget, std::string_view text) override {
        status.push_back(std::string(text));
        if (text == trigger_)
            g_bStopRequested = 1;
    }
    void SetIndicator(platform::Indicator, int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void Beep() override {}
    std::vector<std::string> status;
    std::vector<std::string> messages;

private:
    std::string trigger_;
};

struct StopCase {
    const char* name;
    int (*run)(int n);
    const char* trigger;
};

int RunLudcmp(int n) {
    RealArray a = RandomReal(n, n, 11);
    std::vector<int> index(n);
    return Ludcmp(a.a, n, index.data()) != 0.0;
}
int RunComplexLudcmp(int n) {
    ComplexArray a = RandomComplex(n, n, 12);
    std::vector<int> index(n);
    return Ludcmp(a.a, n, index.data()) != 0.0;
}
int RunCrout(int n) {
    RealArray a = RandomReal(n, n, 13, 2.0 * n);
    return CroutFactor(a.a, n, nullptr);
}
int RunCholesky(int n) {
    RealArray a = RandomReal(n, n, 14, 2.0 * n);
    std::vector<double> diag(n);
    return CholeskyFactor(a.a, diag.data(), n, "Choleskying Ground Matrix");
}

class StopCases : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopCases, KernelReturnsZeroAtTheNextStepWithoutMessage) {
    const StopCase& c = GetParam();
    platform::testing::ScopedService<StopAtText> raw(c.trigger);
    g_bStopRequested = 0;
    EXPECT_EQ(c.run(400), 0);
    ASSERT_FALSE(raw->status.empty());
    EXPECT_EQ(raw->status.back(), c.trigger) << "no progress after the stop";
    EXPECT_TRUE(raw->messages.empty()) << "a stop shows no message";
    g_bStopRequested = 0;
}

const StopCase kStopCases[] = {
    {"Ludcmp", RunLudcmp, "Factoring Matrix 50% completed (Dim=400)"},
    {"ComplexLudcmp", RunComplexLudcmp, "Factoring Matrix 30% completed (Dim=400)"},
    {"Cholesky", RunCholesky, "Choleskying Ground Matrix 70% completed (Dim=400)"},
};

INSTANTIATE_TEST_SUITE_P(Stop, StopCases, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Stop, RaisedBeforeTheCallLeavesArraysUnchanged) {
    Recording recording;
    RealArray a{{2, 1}, {1, 3}};
    std::vector<int> index(2);
    g_bStopRequested = 1;
    EXPECT_EQ(Ludcmp(a.a, 2, index.data()), 0.0);
    EXPECT_EQ(a.a[0][0], 2.0);
    EXPECT_EQ(a.a[1][0], 1.0);
    double b[] = {3, 4};
    const int identity[] = {0, 1};
    EXPECT_EQ(Lubksb(a.a, 2, identity, b), 0);
    EXPECT_EQ(b[0], 3.0);
    EXPECT_TRUE(recording.Messages().empty());
}

TEST(Stop, CroutStopsThroughItsProgress) {
    platform::testing::ScopedService<StopAtText> raw("Factoring Matrix 10% completed (Dim=400)");
    g_bStopRequested = 0;
    EXPECT_EQ(RunCrout(401), 0);
    EXPECT_EQ(raw->status.back(), "Factoring Matrix 10% completed (Dim=400)");
    g_bStopRequested = 0;
}

TEST(DeveloperLayout, SingularityTextGoesToTheStatusField) {
    Recording recording;
    RealArray a{{1, 2}, {2, 4}};
    std::vector<int> index(2);
    g_DeveloperTree = 0;
    ASSERT_NE(Ludcmp(a.a, 2, index.data()), 0.0);
    EXPECT_TRUE(recording.StatusTexts().empty());
    RealArray b{{1, 2}, {2, 4}};
    g_DeveloperTree = 1;
    ASSERT_NE(Ludcmp(b.a, 2, index.data()), 0.0);
    g_DeveloperTree = 0;
    EXPECT_EQ(recording.StatusTexts(), std::vector<std::string>{"Numerical Singularity in Real Ludcmp()"});
}

}  // namespace
