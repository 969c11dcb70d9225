#include "geometry/gpsmapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "tests/common/testsupport.h"

namespace {

constexpr double kPi = std::numbers::pi;

/// A point `east` and `north` metres from `origin` on the flat earth, drawn at (x, y).
GpsRefPoint Offset(const GpsRefPoint& origin, double east, double north, double x, double y) {
    return {x, y, origin.longitude + east / (std::cos(origin.latitude) * kGpsEarthRadius),
            origin.latitude + north / kGpsEarthRadius};
}

// On the equator at the prime meridian offsets of whole metres come out exact, so the limits can be
// hit exactly.
const GpsRefPoint kEquator{0.0, 0.0, 0.0, 0.0};
// A site far from both, drawn away from the origin.
const GpsRefPoint kSite{120.0, -40.0, -1.418, 0.563};

struct RefusalCase {
    const char* name;
    std::vector<GpsRefPoint> references;
    const char* message;  ///< empty: accepted
};

std::vector<RefusalCase> RefusalCases() {
    const auto& o = kEquator;
    return {
        {"NoPoint", {}, "Locked Reference Points Not Found (Two Are Required)"},
        {"OnePoint", {o}, "Locked Reference Points Not Found (Two Are Required)"},
        {"LocalJustShort",
         {o, Offset(o, 100, 0, 9.99, 0)},
         "Locked Reference Points too close together (Local Coordinates)"},
        {"LocalBeforeGps",
         {o, Offset(o, 1, 0, 0, 9.99)},
         "Locked Reference Points too close together (Local Coordinates)"},
        {"LocalExactlyTen", {o, Offset(o, 100, 0, 10, 0)}, ""},
        {"GpsJustShort",
         {o, Offset(o, 9.99, 0, 100, 0)},
         "Locked Reference Points too close together (GPS Coordinates)"},
        {"GpsExactlyTen", {o, Offset(o, 0, 10, 100, 0)}, ""},
    };
}

class GpsReferenceSet : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GpsReferenceSet, RefusesWithItsMessageAndKeepsThePoint) {
    const RefusalCase& c = GetParam();
    commontest::RecordedUser user;
    const bool accepted = std::string(c.message).empty();
    GpsRefPoint point{7, 8, 0.0, 0.0};
    double error = -1, north = -1;
    EXPECT_EQ(ConvertGpsToLocal(c.references, point, error, north, 1), accepted ? 1 : 0);
    GpsRefPoint back{7, 8, 0.5, 0.5};
    EXPECT_EQ(ConvertLocalToGps(c.references, back, error, north, 1), accepted ? 1 : 0);
    if (accepted) {
        EXPECT_TRUE(user->Messages().empty());
        return;
    }
    EXPECT_EQ(point.x, 7);
    EXPECT_EQ(point.y, 8);
    EXPECT_EQ(back.longitude, 0.5);
    ASSERT_EQ(user->Messages().size(), 2u);
    EXPECT_EQ(user->Messages()[0].text, c.message);
    EXPECT_EQ(user->Messages()[1].text, c.message);
    // Without messages the same refusal is silent.
    EXPECT_EQ(ConvertGpsToLocal(c.references, point, error, north, 0), 0);
    EXPECT_EQ(user->Messages().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GpsReferenceSet, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct OrientationCase {
    const char* name;
    Point2D secondDrawn;   ///< drawing offset of the second point from the first
    Point2D secondGround;  ///< its east and north offset on the ground
    double rotation;
    double northAngle;
    double errorFeet;
};

const OrientationCase kOrientations[] = {
    {"AlongX", {100, 0}, {100, 0}, 0.0, kPi / 2, 0.0},
    {"AlongY", {0, 100}, {100, 0}, -kPi / 2, kPi, 0.0},
    {"DrawingLonger", {110, 0}, {100, 0}, 0.0, kPi / 2, 32.8083989501312},
    {"NorthAgainstMinusX", {-100, 0}, {0, 100}, -kPi / 2, kPi, 0.0},
    // North comes out above pi and below -pi: one turn of 2 pi brings it back.
    {"WrapsDown",
     {-100, 10},
     {0, -100},
     -kPi / 2 - std::atan2(10.0, -100.0),
     kPi / 2 + kPi / 2 + std::atan2(10.0, -100.0) - 2 * kPi,
     (std::hypot(100.0, 10.0) - 100) * 3.28083989501312},
    {"WrapsUp",
     {-20, -100},
     {-100, 10},
     std::atan2(10.0, -100.0) - std::atan2(-100.0, -20.0),
     kPi / 2 - std::atan2(10.0, -100.0) + std::atan2(-100.0, -20.0) + 2 * kPi,
     (std::hypot(20.0, 100.0) - std::hypot(100.0, 10.0)) * 3.28083989501312},
};

class GpsOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(GpsOrientation, GivesRotationNorthAndError) {
    const OrientationCase& c = GetParam();
    const GpsRefPoint second = Offset(kSite, c.secondGround.x, c.secondGround.y, kSite.x + c.secondDrawn.x,
                                      kSite.y + c.secondDrawn.y);
    GpsFault fault = GpsFault::TooFar;
    const auto mapping = GpsMapping::FromPair(kSite, second, fault);
    ASSERT_TRUE(mapping);
    EXPECT_EQ(fault, GpsFault::None);
    // The ground offsets pass through latitudes near 0.56 rad and lose about 1e-9 m on the way.
    EXPECT_NEAR(mapping->Rotation(), c.rotation, 1e-10);
    EXPECT_NEAR(mapping->NorthAngle(), c.northAngle, 1e-10);
    EXPECT_NEAR(mapping->ErrorFeet(), c.errorFeet, 1e-8) << "(drawn - ground) in feet";
    GpsRefPoint point = Offset(kSite, 0, 1000, 0, 0);
    double error = 0, north = 0;
    ASSERT_EQ(ConvertGpsToLocal(std::vector{kSite, second}, point, error, north, 0), 1);
    EXPECT_EQ(error, mapping->ErrorFeet());
    EXPECT_EQ(north, mapping->NorthAngle());
    // A point 1000 m north lies 1000 m along the drawn north direction.
    EXPECT_NEAR(point.x - kSite.x, 1000 * std::cos(c.northAngle), 1e-6);
    EXPECT_NEAR(point.y - kSite.y, 1000 * std::sin(c.northAngle), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, GpsOrientation, ::testing::ValuesIn(kOrientations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GpsMapping, TakesTheFirstTwoReferencesAndIgnoresTheThird) {
    const std::vector<GpsRefPoint> two{kEquator, Offset(kEquator, 100, 0, 100, 0)};
    std::vector<GpsRefPoint> three = two;
    three.push_back(Offset(kEquator, 0, 500, -300, 20));
    GpsRefPoint a{0, 0, 0.0001, 0.0002}, b = a;
    double error = 0, north = 0;
    ASSERT_EQ(ConvertGpsToLocal(two, a, error, north, 0), 1);
    ASSERT_EQ(ConvertGpsToLocal(three, b, error, north, 0), 1);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

struct LimitCase {
    const char* name;
    Point2D offset;  ///< east and north of the origin, metres
    bool maps;
};

const LimitCase kLimits[] = {
    {"East9999", {9999, 0}, true},
    {"EastExactly10000", {10000, 0}, true},
    {"NorthExactly10000", {0, -10000}, true},
    {"East10000AndAHalf", {10000.5, 0}, false},
    {"North10000AndAHalf", {0, 10000.5}, false},
    {"West10000AndAHalf", {-10000.5, 0}, false},
};

class GpsDistanceLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(GpsDistanceLimit, MapsUpTo10KilometresPerAxis) {
    const LimitCase& c = GetParam();
    commontest::RecordedUser user;
    const std::vector<GpsRefPoint> references{kEquator, Offset(kEquator, 100, 0, 100, 0)};
    GpsRefPoint point = Offset(kEquator, c.offset.x, c.offset.y, -1, -2);
    double error = 0, north = 0;
    EXPECT_EQ(ConvertGpsToLocal(references, point, error, north, 1), c.maps ? 1 : 0);
    EXPECT_EQ(point.x, c.maps ? c.offset.x : -1);
    EXPECT_EQ(point.y, c.maps ? c.offset.y : -2);
    if (!c.maps) {
        ASSERT_EQ(user->Messages().size(), 1u);
        EXPECT_EQ(user->Messages()[0].text,
                  "Invalid Longitude and/or Latitude\r\nDistance is over 10 kilometers");
        EXPECT_EQ(north, kPi / 2) << "written before the point is refused";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GpsDistanceLimit, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GpsMapping, MapsFiftyKilometresOutButNotBack) {
    commontest::RecordedUser user;
    const std::vector<GpsRefPoint> references{kSite, Offset(kSite, 60, 80, kSite.x + 100, kSite.y)};
    GpsRefPoint far{kSite.x + 50000, kSite.y, 0, 0};
    double error = 0, north = 0;
    ASSERT_EQ(ConvertLocalToGps(references, far, error, north, 1), 1);
    EXPECT_TRUE(user->Messages().empty());
    EXPECT_EQ(ConvertGpsToLocal(references, far, error, north, 1), 0);
    EXPECT_EQ(far.x, kSite.x + 50000) << "the refused point keeps its x and y";
    EXPECT_EQ(user->Messages().size(), 1u);
}

TEST(GpsMapping, LocalToGpsToLocalWithin10KilometresComesBack) {
    const std::uint32_t seed = 51;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> offset(-7000.0, 7000.0);
    // A turned drawing that is 3 m longer than the ground over 500 m.
    const std::vector<GpsRefPoint> references{kSite,
                                              Offset(kSite, 300, 400, kSite.x - 280.0, kSite.y + 415.0)};
    for (int i = 0; i < 200; ++i) {
        const double x = kSite.x + offset(random);
        const double y = kSite.y + offset(random);
        GpsRefPoint point{x, y, 0, 0};
        double error = 0, north = 0;
        ASSERT_EQ(ConvertLocalToGps(references, point, error, north, 0), 1);
        point.x = point.y = 0;
        ASSERT_EQ(ConvertGpsToLocal(references, point, error, north, 0), 1) << "seed " << seed;
        EXPECT_NEAR(point.x, x, 1e-6) << "seed " << seed << " point " << i;
        EXPECT_NEAR(point.y, y, 1e-6) << "seed " << seed << " point " << i;
    }
}

// The east-north step is an equidistant cylindrical projection on a sphere of 6378150 m whose
// standard parallel and origin are the first reference point's: PROJ (through pyproj) computes it
// independently. With the second reference due east in both frames the mapping adds no rotation,
// so the local offsets are the projected ones.
TEST(GpsMapping, AgreesWithProjEquidistantCylindrical) {
    const GpsRefPoint origin{0, 0, -1.418, 0.563};
    const std::vector<GpsRefPoint> references{origin, Offset(origin, 500, 0, 500, 0)};
    const std::vector<Point2D> positions{
        {-1.418 + 0.0012, 0.563 - 0.0009}, {-1.418 - 0.0007, 0.563 + 0.0013}, {-1.4182, 0.5631}};
    std::string script =
        "import sys, math\nfrom pyproj import Transformer\n"
        "t = Transformer.from_crs('+proj=lonlat +R=6378150', "
        "'+proj=eqc +R=6378150 +lat_ts=" +
        common::CFormat("%.17g", 0.563 * 180 / kPi) +
        " +lat_0=" + common::CFormat("%.17g", 0.563 * 180 / kPi) +
        " +lon_0=" + common::CFormat("%.17g", -1.418 * 180 / kPi) +
        " +x_0=0 +y_0=0')\n"
        "for a in sys.argv[1:]:\n"
        "    lon, lat = (float(v) for v in a.split(','))\n"
        "    x, y = t.transform(math.degrees(lon), math.degrees(lat))\n"
        "    print('%.6f %.6f' % (x, y))\n";
    std::string command = std::string(WINKYR_PYTHON) + " -c \"" + script + "\"";
    for (const Point2D& p : positions)
        command += common::CFormat(" %.17g,%.17g", p.x, p.y);
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    for (const Point2D& p : positions) {
        double x = 0, y = 0;
        ASSERT_EQ(std::fscanf(pipe, "%lf %lf", &x, &y), 2) << "pyproj (python3-pyproj) must answer";
        GpsRefPoint point{0, 0, p.x, p.y};
        double error = 0, north = 0;
        ASSERT_EQ(ConvertGpsToLocal(references, point, error, north, 0), 1);
        EXPECT_NEAR(point.x, x, 1e-3) << "east, PROJ eqc";
        EXPECT_NEAR(point.y, y, 1e-3) << "north, PROJ eqc";
    }
    pclose(pipe);
}

}  // namespace
