/*
 * Checks the triangles that shielding masts and wires throw on the ground, against the height
 * times the tangent of the expected angle. Most tests fill a list of items by hand and build every
 * item against the whole list. They then measure the triangles' ground points: 35 degrees by
 * default on an open side, 45 degrees toward a neighbour. The last test goes through the method
 * object instead, which picks its items from electrodes and hands out the result set.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elements/lsashielditem.h"
#include "ground/shieldingangle.h"
#include "tests/ground/lsatestelements.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

using Items = std::vector<std::unique_ptr<LsaShieldItem>>;

// One single-point item per top, in the order given, so items[i] in a test is the mast of tops[i].
Items Masts(const std::vector<Point3D>& tops) {
    Items items;
    for (const Point3D& top : tops) {
        items.push_back(std::make_unique<LsaShieldItem>());
        items.back()->points = {top};
    }
    return items;
}

// Build looks for neighbours in the list it is given, so the points of all items must be set
// before the first call.
void BuildAll(Items& items, const ShieldingAngles& angles) {
    for (const auto& item : items)
        item->Build(items, angles);
}

/// The smallest and largest planar distance of the cone's ground points from (x, y), and the
/// ground points' extreme x.
struct Ground {
    // The start values lie far outside the tests' coordinates, so an item without triangles fails
    // the radius checks instead of passing by chance.
    double nearest = 1e9, farthest = 0.0, minX = 1e9, maxX = -1e9;
};
// Reads only corners 1 and 2 of a triangle, because corner 0 is the mast top; this holds for mast
// cones, not for wire triangles.
Ground GroundOf(const LsaShieldItem& item, double x, double y) {
    Ground g;
    for (const auto& t : item.triangles)
        for (const Point3D& p : {t[1], t[2]}) {
            EXPECT_EQ(p.z, 0.0);
            const double d = std::hypot(p.x - x, p.y - y);
            g.nearest = std::min(g.nearest, d);
            g.farthest = std::max(g.farthest, d);
            g.minX = std::min(g.minX, p.x);
            g.maxX = std::max(g.maxX, p.x);
        }
    return g;
}

// The height cases are chosen in feet: 27.432 m is 90 ft, 5 m about 16 ft and 60 m about 197 ft.
// With constant angles, a 10 m mast gives 10 x tan 35 = 7.002 m, within the 0.005 m tolerance of
// 7.00.
TEST(ShieldingAngle, LoneMastConeUsesTheOuterAngle) {
    const struct {
        const char* name;
        double height;
        int vary;
        double radius;
    } cases[] = {
        {"constant angles, 10 m", 10.0, 0, 7.00},
        {"height-dependent, 90 ft: 25 degrees", 27.432, 1, std::tan(25.0 * kDegree) * 27.432},
        {"height-dependent, below 30 ft: 35 degrees", 5.0, 1, std::tan(35.0 * kDegree) * 5.0},
        {"height-dependent, above 150 ft: 15 degrees", 60.0, 1, std::tan(15.0 * kDegree) * 60.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Items items = Masts({{4.0, -3.0, c.height}});
        ShieldingAngles angles;
        angles.varyWithHeight = c.vary;
        BuildAll(items, angles);
        const LsaShieldItem& mast = *items[0];
        EXPECT_EQ(mast.direction, LsaShieldItem::kNoNeighbour);
        // An assertion that stops the test, since triangles[0] is read below.
        ASSERT_EQ(mast.triangles.size(), 24u);
        const Ground g = GroundOf(mast, 4.0, -3.0);
        EXPECT_NEAR(g.nearest, c.radius, 0.005);
        EXPECT_NEAR(g.farthest, c.radius, 0.005);
        EXPECT_EQ(mast.triangles[0][0].z, c.height) << "every triangle starts at the top";
        EXPECT_GT(TriangleNormal(mast.triangles[0][0], mast.triangles[0][1], mast.triangles[0][2]).z, 0.0)
            << "the cone faces the sky";
    }
}

TEST(ShieldingAngle, NeighbouringMastsReachFurtherTowardEachOther) {
    Items items = Masts({{0.0, 0.0, 20.0}, {30.0, 0.0, 20.0}});
    BuildAll(items, ShieldingAngles{});
    const double inner = std::tan(45.0 * kDegree) * 20.0;
    const double outer = std::tan(35.0 * kDegree) * 20.0;
    EXPECT_NEAR(items[0]->direction, 0.0, 1e-12);
    // Plus and minus pi are the same bearing toward the first mast, so the sign is left open.
    EXPECT_NEAR(std::fabs(items[1]->direction), std::numbers::pi, 1e-12);
    const Ground first = GroundOf(*items[0], 0.0, 0.0);
    EXPECT_NEAR(first.maxX, inner, 1e-9);
    EXPECT_NEAR(first.minX, -outer, 1e-9);
    const Ground second = GroundOf(*items[1], 30.0, 0.0);
    EXPECT_NEAR(second.minX, 30.0 - inner, 1e-9);
    EXPECT_NEAR(second.maxX, 30.0 + outer, 1e-9);
}

TEST(ShieldingAngle, MastSurroundedOnEverySideUsesTheInnerAngle) {
    std::vector<Point3D> tops = {{0.0, 0.0, 10.0}};
    for (double bearing : {0.0, 120.0, 240.0})
        tops.push_back({15.0 * std::cos(bearing * kDegree), 15.0 * std::sin(bearing * kDegree), 10.0});
    // About 141 m from the centre mast and 131 m from the nearest other one, so it must find no
    // neighbour itself either.
    tops.push_back({100.0, 100.0, 10.0});  // too far to count
    Items items = Masts(tops);
    BuildAll(items, ShieldingAngles{});
    EXPECT_EQ(items[0]->direction, LsaShieldItem::kSurrounded);
    const Ground g = GroundOf(*items[0], 0.0, 0.0);
    EXPECT_NEAR(g.nearest, 10.0, 1e-9);
    EXPECT_NEAR(g.farthest, 10.0, 1e-9);
    EXPECT_EQ(items[4]->direction, LsaShieldItem::kNoNeighbour);
}

TEST(ShieldingAngle, WiresTakeTheInnerAngleTowardTheirNeighbours) {
    Items items;
    for (double y : {0.0, 12.0}) {
        items.push_back(std::make_unique<LsaShieldItem>());
        items.back()->points = {{0.0, y, 10.0}, {40.0, y, 10.0}};
    }
    // A lone wire first: outer angle on both sides.
    Items lone;
    lone.push_back(std::make_unique<LsaShieldItem>());
    lone.back()->points = {{0.0, 0.0, 10.0}, {40.0, 0.0, 10.0}};
    BuildAll(lone, ShieldingAngles{});
    BuildAll(items, ShieldingAngles{});
    const double inner = std::tan(45.0 * kDegree) * 10.0;
    const double outer = std::tan(35.0 * kDegree) * 10.0;
    // Tests the three corners for z = 0 rather than assuming which ones lie on the ground; the
    // corners at wire height are skipped.
    const auto extremeY = [](const LsaShieldItem& item) {
        double low = 1e9, high = -1e9;
        for (const auto& t : item.triangles)
            for (const Point3D& p : t)
                if (p.z == 0.0) {
                    low = std::min(low, p.y);
                    high = std::max(high, p.y);
                }
        return std::pair(low, high);
    };
    EXPECT_EQ(lone[0]->sides[0], 0);
    ASSERT_EQ(lone[0]->triangles.size(), 4u);
    EXPECT_NEAR(extremeY(*lone[0]).first, -outer, 1e-9);
    EXPECT_NEAR(extremeY(*lone[0]).second, outer, 1e-9);
    // The wires run toward +x, so left is +y. The wire at y = 0 has its neighbour there and gives
    // 1; the wire at y = 12 has it on the right and gives 2.
    EXPECT_EQ(items[0]->sides[0], 1) << "the neighbour lies to the left of the wire's direction";
    EXPECT_EQ(items[1]->sides[0], 2);
    EXPECT_NEAR(extremeY(*items[0]).second, inner, 1e-9);
    EXPECT_NEAR(extremeY(*items[0]).first, -outer, 1e-9);
    EXPECT_NEAR(extremeY(*items[1]).first, 12.0 - inner, 1e-9);
}

TEST(ShieldingAngle, RunCollectsTheElementsThatAskForIt) {
    CShieldingAngle method;
    std::vector<std::unique_ptr<Electrode>> elements;
    elements.push_back(lsatest::Mast(nullptr, 0.0, 0.0, 10.0));
    elements.push_back(lsatest::Wire(nullptr, {0.0, 0.0, 9.0}, {30.0, 0.0, 9.0}));
    std::vector<Electrode*> pointers = {elements[0].get(), elements[1].get()};
    std::string message;
    EXPECT_EQ(method.Run(pointers, message), 0);
    EXPECT_EQ(message, "No shielding elements found");
    EXPECT_TRUE(method.GetItems()->empty());
    // Until iLsaType is set the elements are passed over, which is why the first Run returned 0
    // with a message.
    for (const auto& e : elements)
        e->iLsaType = 2;
    ASSERT_EQ(method.Run(pointers, message), 1);
    const auto items = method.GetItems();
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0]->triangles.size(), 24u);
    EXPECT_EQ((*items)[1]->triangles.size(), 4u);
    EXPECT_EQ(method.ClearElements(), 2);
    EXPECT_EQ(items->size(), 2u) << "a reader keeps the set it holds";
    EXPECT_TRUE(method.GetItems()->empty());
}

}  // namespace
