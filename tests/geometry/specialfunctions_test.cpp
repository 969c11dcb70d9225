#include "geometry/specialfunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace {

TEST(SpecialFunctions, InverseHyperbolicAgainstTheLibrary) {
    EXPECT_EQ(ArcCosh(1.0), 0.0);
    EXPECT_EQ(ArcCosh(0.5), 0.0);
    EXPECT_EQ(ArcCosh(-3.0), 0.0);
    EXPECT_DOUBLE_EQ(ArcCosh(2.0), std::log(2.0 + std::sqrt(3.0)));
    EXPECT_EQ(ArcSinh(0.0), 0.0);
    for (double x : {1e-3, 0.5, 2.0, 30.0}) {
        EXPECT_NEAR(ArcCosh(1.0 + x), std::acosh(1.0 + x), 1e-13 * std::acosh(1.0 + x)) << x;
        EXPECT_NEAR(ArcSinh(x), std::asinh(x), 1e-12 * x) << x;
    }
    EXPECT_NEAR(ArcSinh(-2.0), std::asinh(-2.0), 1e-14) << "one formula also for negative x";
}

TEST(SpecialFunctions, ErrorFunctionAgainstTheLibrary) {
    EXPECT_EQ(ErrorFunction(0.0), 0.0);
    for (double x : {0.1, 0.5, 1.0, 2.0, 3.5}) {
        // The incomplete gamma function behind it is accurate to about 3e-7.
        EXPECT_NEAR(ErrorFunction(x), std::erf(x), 1e-6) << x;
        EXPECT_EQ(ErrorFunction(-x), -ErrorFunction(x)) << x;
    }
}

TEST(SortIntTriples, PartnersTravelWithTheirKeys) {
    int keys[] = {3, 1, 2};
    int a[] = {30, 10, 20};
    int b[] = {300, 100, 200};
    SortIntTriples(keys, a, b, 3);
    EXPECT_EQ((std::vector<int>(keys, keys + 3)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ((std::vector<int>(a, a + 3)), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ((std::vector<int>(b, b + 3)), (std::vector<int>{100, 200, 300}));
    int one[] = {5}, oa[] = {6}, ob[] = {7};
    SortIntTriples(one, oa, ob, 1);
    EXPECT_EQ(one[0] + oa[0] + ob[0], 18);

    const unsigned seed = 4242;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> key(-20, 20);
    for (int n : {2, 7, 64, 501}) {
        std::vector<int> k(static_cast<std::size_t>(n)), pa(k.size()), pb(k.size());
        std::vector<std::tuple<int, int, int>> triples;
        for (std::size_t i = 0; i < k.size(); ++i) {
            k[i] = key(rng);  // many ties
            pa[i] = static_cast<int>(i);
            pb[i] = -static_cast<int>(i) * 7;
            triples.emplace_back(k[i], pa[i], pb[i]);
        }
        SortIntTriples(k.data(), pa.data(), pb.data(), n);
        EXPECT_TRUE(std::is_sorted(k.begin(), k.end())) << "seed " << seed << " n " << n;
        std::vector<std::tuple<int, int, int>> after;
        for (std::size_t i = 0; i < k.size(); ++i)
            after.emplace_back(k[i], pa[i], pb[i]);
        std::sort(triples.begin(), triples.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, triples) << "every triple kept whole, seed " << seed << " n " << n;
    }
}

}  // namespace
