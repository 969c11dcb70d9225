#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/eigenrealgeneral.h"
#include "platform/api/userinteraction.h"
#include "platform/testing/scopedservice.h"
#include "testsupport.h"

namespace {

using namespace numeric_test;

std::vector<Complex> SortedByValue(std::vector<Complex> v) {
    std::sort(v.begin(), v.end(), [](const Complex& a, const Complex& b) {
        if (std::fabs(a.real() - b.real()) > 1e-9)
            return a.real() < b.real();
        return a.imag() < b.imag();
    });
    return v;
}

class EigenAgainstLapack : public ::testing::TestWithParam<int> {};

TEST_P(EigenAgainstLapack, EigenvalueSetsAndVectors) {
    const int n = GetParam();
    const unsigned seed = 900u + n;
    RealArray a = RandomReal(n, n, seed);
    RealArray original(a);
    std::vector<double> lapack = a.ColumnMajor(), wr(n), wi(n), work(8 * n);
    int info = 0, one = 1, lwork = 8 * n;
    dgeev_("N", "N", &n, lapack.data(), &n, wr.data(), wi.data(), nullptr, &one, nullptr, &one, work.data(),
           &lwork, &info, 1, 1);
    ASSERT_EQ(info, 0);
    std::vector<Complex> expected(n);
    for (int i = 0; i < n; ++i)
        expected[i] = Complex(wr[i], wi[i]);

    std::vector<Complex> w(n);
    ComplexArray z(n, n);
    ASSERT_EQ(EigenRealGeneral(a.a, w.data(), z.a, n), 0) << "seed " << seed;
    const auto got = SortedByValue(w);
    expected = SortedByValue(expected);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(std::abs(got[i] - expected[i]), 0.0, 1e-10) << "seed " << seed;
    for (int i = 0; i + 1 < n; ++i)
        if (w[i].imag() > 0.0) {
            EXPECT_EQ(w[i + 1], std::conj(w[i])) << "pairs: positive imaginary part first";
        }
    EXPECT_LT(EigenPerformanceIndex(original.a, w.data(), z.a, n), 100.0) << "A·z = w·z, seed " << seed;
    for (int j = 0; j < n; ++j) {
        int exact = 0;
        for (int i = 0; i < n; ++i)
            exact += z.a[i][j] == Complex(1.0, 0.0);
        EXPECT_GE(exact, 1) << "each vector has a component exactly 1";
    }

    RealArray again(original);
    std::vector<Complex> valuesOnly(n);
    ASSERT_EQ(EigenRealGeneral(again.a, valuesOnly.data(), nullptr, n), 0);
    const auto alone = SortedByValue(valuesOnly);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(std::abs(alone[i] - expected[i]), 0.0, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Orders, EigenAgainstLapack, ::testing::Values(2, 7, 30));

TEST(EigenRealGeneral, ClosedFormExamples) {
    RealArray single{{3.5}};
    Complex w1[1];
    ComplexArray z1(1, 1);
    ASSERT_EQ(EigenRealGeneral(single.a, w1, z1.a, 1), 0);
    EXPECT_EQ(w1[0], Complex(3.5, 0));
    EXPECT_EQ(z1.a[0][0], Complex(1, 0));

    RealArray triangular{{1, 5, 7}, {0, 2, 3}, {0, 0, 4}};
    Complex w3[3];
    ASSERT_EQ(EigenRealGeneral(triangular.a, w3, nullptr, 3), 0);
    std::vector<double> values{w3[0].real(), w3[1].real(), w3[2].real()};
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<double>{1, 2, 4})) << "isolated by the balancing, taken from the diagonal";
    for (const Complex& v : w3)
        EXPECT_EQ(v.imag(), 0.0);

    RealArray rotation{{0, -1}, {1, 0}};
    RealArray copy(rotation);
    Complex w2[2];
    ComplexArray z2(2, 2);
    ASSERT_EQ(EigenRealGeneral(rotation.a, w2, z2.a, 2), 0);
    EXPECT_NEAR(std::abs(w2[0] - Complex(0, 1)), 0.0, 1e-15) << "+i first";
    EXPECT_NEAR(std::abs(w2[1] - Complex(0, -1)), 0.0, 1e-15);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(z2.a[i][1], std::conj(z2.a[i][0])) << "conjugate vectors";
    EXPECT_LT(EigenPerformanceIndex(copy.a, w2, z2.a, 2), 10.0);
    EXPECT_EQ(RawArrayRows(rotation.a), 2) << "arrays are back at zero-based addressing";
}

class StopAtPrefix final : public platform::UserInteraction {
public:
    explicit StopAtPrefix(std::string prefix) : prefix_(std::move(prefix)) {}
    platform::MessageResult ShowMessage(std::string_view, std::string_view, platform::MessageButtons,
                                        platform::MessageIcon) override {
        return platform::MessageResult::Ok;
    }
    void SetStatus(platform::StatusTarget, std::string_view text) override {
        status.push_back(std::string(text));
        if (text.substr(0, prefix_.size()) == prefix_)
            g_bStopRequested = 1;
    }
    void SetIndicator(platform::Indicator, int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void Beep() override {}
    std::vector<std::string> status;

private:
    std::string prefix_;
};

TEST(EigenRealGeneral, ProgressTextsAndStopDuringTheQrStage) {
    {
        Recording recording;
        RealArray a = RandomReal(80, 80, 3);
        std::vector<Complex> w(80);
        ComplexArray z(80, 80);
        ASSERT_EQ(EigenRealGeneral(a.a, w.data(), z.a, 80), 0);
        const auto texts = recording.StatusTexts();
        ASSERT_FALSE(texts.empty()) << "with vectors the total is 5n = 400";
        EXPECT_EQ(texts.front(), "Eigenanalysis (part 2) 1% completed (Dim=400)")
            << "the balancing's two reports stay below 1%";
        EXPECT_NE(texts.back().find("(Dim=400)"), std::string::npos);
        EXPECT_EQ(g_EigenSteps.load(), 400);
    }
    {
        Recording recording;
        RealArray a = RandomReal(80, 80, 3);
        std::vector<Complex> w(80);
        ASSERT_EQ(EigenRealGeneral(a.a, w.data(), nullptr, 80), 0);
        EXPECT_TRUE(recording.StatusTexts().empty()) << "3n = 240 is below the threshold";
    }
    platform::testing::ScopedService<StopAtPrefix> raw("Eigenanalysis (part 4)");
    g_bStopRequested = 0;
    RealArray a = RandomReal(150, 150, 4);
    std::vector<Complex> w(150);
    const int result = EigenRealGeneral(a.a, w.data(), nullptr, 150);
    EXPECT_GE(result, 1);
    EXPECT_LE(result, 150);
    EXPECT_EQ(RawArrayRows(a.a), 150) << "back at zero-based addressing";
    EXPECT_EQ(raw->status.back().substr(0, 22), "Eigenanalysis (part 4)") << "nothing after the stop";
    g_bStopRequested = 0;
}

}  // namespace
