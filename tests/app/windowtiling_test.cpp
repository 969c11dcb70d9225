// Tile and the side-by-side tiling: the grid the windows take over the work area.
//
// The story: Tile stacked six case and editor windows into six strips a sixth of the area high.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/windowtiling.h"

namespace {

// One expected grid. The edges run left, top, right, bottom, and neighbours share a number: 600
// ends one column and begins the next.
struct TileCase {
    const char* name;
    int count;
    bool rowsFirst;
    /// The tiles on a 1200 x 900 area, in the order the windows take them.
    std::vector<platform::IntRect> tiles;
};

// Windows fill a column downwards before the next one starts. Five make two columns 600 wide: the
// first holds two tiles 450 high, the last three tiles 300 high. For two windows rowsFirst decides
// between halves 450 high and halves 600 wide.
const TileCase kCases[] = {
    {"one_fills_the_area", 1, true, {{0, 0, 1200, 900}}},
    {"two_lie_as_rows", 2, true, {{0, 0, 1200, 450}, {0, 450, 1200, 900}}},
    {"two_side_by_side", 2, false, {{0, 0, 600, 900}, {600, 0, 1200, 900}}},
    {"four_in_a_square",
     4,
     true,
     {{0, 0, 600, 450}, {0, 450, 600, 900}, {600, 0, 1200, 450}, {600, 450, 1200, 900}}},
    {"five_give_the_last_column_one_more",
     5,
     true,
     {{0, 0, 600, 450},
      {0, 450, 600, 900},
      {600, 0, 1200, 300},
      {600, 300, 1200, 600},
      {600, 600, 1200, 900}}},
    {"six_in_two_columns_of_three",
     6,
     true,
     {{0, 0, 600, 300},
      {0, 300, 600, 600},
      {0, 600, 600, 900},
      {600, 0, 1200, 300},
      {600, 300, 1200, 600},
      {600, 600, 1200, 900}}},
    {"none", 0, true, {}},
};

class Tiling : public ::testing::TestWithParam<TileCase> {};

TEST_P(Tiling, WindowsShareTheAreaInAGrid) {
    const TileCase& c = GetParam();
    const std::vector<platform::IntRect> tiles = TileRectangles(c.count, 1200, 900, c.rowsFirst);
    EXPECT_EQ(tiles, c.tiles);
}

// The case's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Counts, Tiling, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tiling, TilesCoverOddAreasWithoutGapOrOverlap) {
    for (const int count : {3, 7, 10, 17}) {
        SCOPED_TRACE(count);
        const std::vector<platform::IntRect> tiles = TileRectangles(count, 1367, 701, true);
        ASSERT_EQ(static_cast<int>(tiles.size()), count);
        long long area = 0;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            area += static_cast<long long>(tiles[i].right - tiles[i].left) * (tiles[i].bottom - tiles[i].top);
            for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                // Two tiles are apart when one ends at or before the other's start on either axis;
                // touching edges are no overlap.
                const bool apart = tiles[i].right <= tiles[j].left || tiles[j].right <= tiles[i].left ||
                                   tiles[i].bottom <= tiles[j].top || tiles[j].bottom <= tiles[i].top;
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
        // With no overlaps found, a gap would leave the sum below 958267.
        EXPECT_EQ(area, 1367LL * 701);
    }
}

}  // namespace
