#include "common/heapsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

// Expected orders of equal keys come from a separate transcription of the classic heap sort
// (hpsort / sort2) run by hand on these inputs; they differ with the tie rule of the sinking step.
const double kTieKeys[6] = {1, 3, 3, 2, 3, 1};

TEST(HeapSorts, DoublePairsSendTiesToTheRightChild) {
    double keys[6], companion[6] = {10, 20, 30, 40, 50, 60};
    std::copy(kTieKeys, kTieKeys + 6, keys);
    SortDoublePairs(keys, companion, 6);
    EXPECT_EQ(std::vector<double>(keys, keys + 6), (std::vector<double>{1, 1, 2, 3, 3, 3}));
    EXPECT_EQ(std::vector<double>(companion, companion + 6), (std::vector<double>{60, 10, 40, 50, 20, 30}));

    std::vector<double> vkeys(kTieKeys, kTieKeys + 6);
    std::vector<int> index = {10, 20, 30, 40, 50, 60};
    SortDoublesWithIndex(vkeys, index);
    EXPECT_EQ(index, (std::vector<int>{60, 10, 40, 50, 20, 30}));
}

TEST(HeapSorts, StringSortsSendTiesToTheLeftChild) {
    std::string keys[6] = {"b", "d", "d", "c", "d", "b"};
    std::int32_t companion[6] = {10, 20, 30, 40, 50, 60};
    SortStringsWithIndex(keys, companion, 6);
    EXPECT_EQ(std::vector<std::int32_t>(companion, companion + 6),
              (std::vector<std::int32_t>{60, 10, 40, 30, 50, 20}));
}

TEST(HeapSorts, SmallCasesFromTheTables) {
    double keys[3] = {3, 1, 2}, companion[3] = {30, 10, 20};
    SortDoublePairs(keys, companion, 3);
    EXPECT_EQ(companion[0], 10);
    EXPECT_EQ(companion[2], 30);
    double one[1] = {5};
    SortDoubles(one, 1);
    SortDoubles(one, 0);
    EXPECT_EQ(one[0], 5);
    std::vector<double> vkeys = {2, 1};
    std::vector<int> shortCompanion = {7};
    SortDoublesWithIndex(vkeys, shortCompanion);
    EXPECT_EQ(vkeys, (std::vector<double>{2, 1})) << "a companion shorter than its keys is left alone";
}

TEST(HeapSorts, StringsCompareAsUnsignedBytes) {
    std::string keys[4] = {"\xE9t\xE9", "Zulu", "alpha", "Alpha"};
    SortStrings(keys, 4);
    EXPECT_EQ(keys[0], "Alpha");
    EXPECT_EQ(keys[1], "Zulu");
    EXPECT_EQ(keys[2], "alpha");
    EXPECT_EQ(keys[3], "\xE9t\xE9") << "0xE9 sorts after every ASCII byte";
}

TEST(HeapSorts, SortRandomDataAndKeepPairsTogether) {
    const unsigned seed = 20261217;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 40);  // many equal keys
    for (int n : {2, 3, 17, 256, 1001}) {
        std::vector<double> keys(n), companion(n);
        std::vector<std::int64_t> times(n);
        std::vector<std::string> names(n), second(n);
        for (int i = 0; i < n; ++i) {
            keys[i] = pick(random);
            companion[i] = keys[i] * 10000 + i;  // carries its key
            times[i] = static_cast<std::int64_t>(keys[i]);
            names[i] = std::to_string(companion[i]);
            second[i] = names[i] + "b";
        }
        std::vector<double> expected = keys;
        std::sort(expected.begin(), expected.end());
        SortDoublePairs(keys.data(), companion.data(), n);
        SortTimesWithTwoStrings(times.data(), names.data(), second.data(), n);
        EXPECT_EQ(keys, expected) << "seed " << seed << ", n " << n;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(std::floor(companion[i] / 10000), keys[i])
                << "seed " << seed << ", n " << n << ", i " << i;
            ASSERT_EQ(static_cast<std::int64_t>(std::stod(names[i]) / 10000), times[i]);
            ASSERT_EQ(second[i], names[i] + "b");
        }
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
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
