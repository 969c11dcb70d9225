/*
 * Checks the box grid's queries against a plain comparison with each listed box, then against
 * hand-picked boxes at its limits. The random test keeps a vector of boxes in step with the grid,
 * so an id in the grid is also an index into that vector. Results are compared as whole vectors,
 * so the order of the ids counts as well as their set.
 */
#include "geometry/boxgrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Box {
    Point3D lo, hi;
    bool listed = true;
};

// Closed intervals on the three axes: boxes that share just a face, edge or corner meet, which
// also lets a point box be found.
bool Meets(const Box& a, const Box& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

// Ids come out ascending and once each, so the grid's answer must have that form too.
std::vector<int> BruteForce(const std::vector<Box>& boxes, const Box& query) {
    std::vector<int> ids;
    for (std::size_t id = 0; id < boxes.size(); ++id)
        if (boxes[id].listed && Meets(boxes[id], query))
            ids.push_back(static_cast<int>(id));
    return ids;
}

Box RandomBox(std::mt19937& random, double reach) {
    std::uniform_real_distribution<double> place(-20.0, 20.0), size(0.0, reach);
    const Point3D lo(place(random), place(random), place(random));
    return {lo, lo + Point3D(size(random), size(random), size(random))};
}

// Points, short boxes and boxes spanning most of the space, moved and removed at random: every
// query answers what comparing with every box answers.
TEST(BoxGrid, FindsWhatComparingWithEveryBoxFinds) {
    std::mt19937 random(5);
    for (const double reach : {0.0, 1.5, 30.0}) {
        BoxGrid grid(1.0);
        std::vector<Box> boxes;
        for (int id = 0; id < 400; ++id) {
            boxes.push_back(RandomBox(random, reach));
            grid.Insert(id, boxes.back().lo, boxes.back().hi);
        }
        std::uniform_int_distribution<int> pick(0, 399);
        for (int round = 0; round < 200; ++round) {
            const int id = pick(random);
            // A picked id may already be removed, so removal is also tried on absent ids; the
            // other branch replaces a present box or lists a removed one again.
            if (round % 3 == 0) {
                boxes[static_cast<std::size_t>(id)].listed = false;
                grid.Remove(id);
            } else {
                boxes[static_cast<std::size_t>(id)] = RandomBox(random, reach);
                grid.Insert(id, boxes[static_cast<std::size_t>(id)].lo,
                            boxes[static_cast<std::size_t>(id)].hi);
            }
            const Box query = RandomBox(random, round % 2 ? 3.0 : 60.0);
            std::vector<int> found;
            grid.Query(query.lo, query.hi, found);
            ASSERT_EQ(found, BruteForce(boxes, query)) << "reach " << reach << ", round " << round;
        }
    }
}

TEST(BoxGrid, TouchingBoxesMeetAndFarValuesStayFindable) {
    const double inf = std::numeric_limits<double>::infinity();
    BoxGrid grid(0.5);
    grid.Insert(0, {0, 0, 0}, {1, 1, 1});
    // With cells of 0.5, 1e300 lies 2e300 cells out, beyond any built-in integer type.
    grid.Insert(1, {1e300, 0, 0}, {1e300, 0, 0});
    grid.Insert(2, {-inf, 0, 0}, {0, 0, 0});
    std::vector<int> found;
    grid.Query({1, 1, 1}, {2, 2, 2}, found);
    EXPECT_EQ(found, std::vector<int>({0})) << "a shared corner counts";
    // The vector still holds id 0 here, so a query must replace its contents, not append.
    grid.Query({1e300, 0, 0}, {1e300, 0, 0}, found);
    EXPECT_EQ(found, std::vector<int>({1}));
    grid.Query({-1e10, 0, 0}, {-1e10, 0, 0}, found);
    EXPECT_EQ(found, std::vector<int>({2}));
}

TEST(BoxGrid, BoundingBoxOrdersTheCorners) {
    const auto [lo, hi] = BoundingBox({3, -1, 2}, {1, 4, 2});
    EXPECT_EQ(lo.x, 1.0);
    EXPECT_EQ(lo.y, -1.0);
    EXPECT_EQ(hi.x, 3.0);
    EXPECT_EQ(hi.y, 4.0);
    EXPECT_EQ(lo.z, hi.z);
}

}  // namespace
