#include "geometry/gpsangletext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/common/testsupport.h"

namespace {

constexpr double kRadian = 0.017453292519943295;

struct ParseCase {
    const char* name;
    GpsCoordFormat format;
    GpsAxis axis;
    std::vector<std::string> texts;
    GpsTextFault fault;
    double degrees;  ///< the angle read, in degrees (accepted cases)
};

const std::string kLatFormat = "Invalid Latitude Degrees Format\r\nFormat Example: N33 or S28";
const std::string kLatRange = "Invalid Latitude Specification\r\nValid Latitude Range is S90 to N90";
const std::string kLonRange = "Invalid Longitude Specification\r\nValid Longitude Range is W180 to E180";

using enum GpsCoordFormat;
using enum GpsAxis;
using enum GpsTextFault;

const ParseCase kParseCases[] = {
    {"LowerCaseNorth", DegMin, Latitude, {"n33", "30"}, None, 33.5},
    {"South", DegMin, Latitude, {"S33", "30"}, None, -33.5},
    {"NoLetter", DegMin, Latitude, {"33", "30"}, Format, 0},
    {"MinusSign", DegMin, Latitude, {"-33", "30"}, Format, 0},
    {"EastForLatitude", DegMin, Latitude, {"E33", "30"}, Format, 0},
    {"EmptyDegreesIgnoresMinutes", DegMin, Latitude, {"", "45"}, None, 0},
    {"North90", DegMin, Latitude, {"N90", "0"}, None, 90},
    {"JustOverNorth90", DegMin, Latitude, {"N90", "0.1"}, Range, 0},
    {"MinutesByAbsoluteValue", DegMin, Latitude, {"N10", "-30"}, None, 10.5},
    {"West180", Dms, Longitude, {"W180", "0", "0"}, None, -180},
    {"JustOverEast180", Dms, Longitude, {"E179", "59", "60.5"}, Range, 0},
    {"BlanksAroundLowerWest", Dms, Longitude, {"  w 12 ", "0", "0"}, None, -12},
    {"SecondsCount", Dms, Latitude, {"S45", "30", "36"}, None, -45.51},
    {"NorthForLongitude", Dms, Longitude, {"N45", "0", "0"}, Format, 0},
    // A slip is refused, not read as the number in front of it (3 minutes, 33.5 degrees).
    {"SlipInMinutes", DegMin, Latitude, {"N33", "3o"}, Format, 0},
    {"SlipInSeconds", Dms, Latitude, {"N33", "30", "1O"}, Format, 0},
    {"SlipInDecimalDegrees", Degrees, Latitude, {"33.5x"}, Format, 0},
    {"SignedDegrees", Degrees, Latitude, {"-33.25"}, None, -33.25},
    {"EmptyDegrees", Degrees, Longitude, {" "}, None, 0},
    {"LetterInDegrees", Degrees, Latitude, {"N33"}, Format, 0},
    {"DegreesOver180", Degrees, Longitude, {"180.000001"}, Range, 0},
    {"Degrees180", Degrees, Longitude, {"-180"}, None, -180},
};

class GpsAngleParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GpsAngleParse, AcceptsOrRefuses) {
    const ParseCase& c = GetParam();
    double angle = 99;
    EXPECT_EQ(ReadGpsAngle(c.format, c.axis, c.texts, angle), c.fault);
    if (c.fault == None)
        EXPECT_NEAR(angle, c.degrees * kRadian, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Cases, GpsAngleParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GpsAngleParse, ValidatingParsersShowTheRefusal) {
    commontest::RecordedUser user;
    double angle = 1;
    EXPECT_EQ(ParseLatitudeDM("33", "30", angle), 0);
    EXPECT_EQ(ParseLatitudeDM("N90", "0.1", angle), 0);
    EXPECT_EQ(ParseLongitudeDMS("E179", "59", "60.5", angle), 0);
    EXPECT_EQ(ParseLatitudeDMS("S10", "0", "0", angle), 1);
    EXPECT_EQ(ParseLongitudeDM("", "", angle), 1);
    EXPECT_EQ(angle, 0.0);
    ASSERT_EQ(user->Messages().size(), 3u);
    EXPECT_EQ(user->Messages()[0].text, kLatFormat);
    EXPECT_EQ(user->Messages()[1].text, kLatRange);
    EXPECT_EQ(user->Messages()[2].text, kLonRange);
}

TEST(GpsAngleParse, LenientReadersNeverRefuse) {
    EXPECT_NEAR(ParseLatLongDM("33", "30"), 33.5 * kRadian, 1e-15);
    EXPECT_NEAR(ParseLatLongDM("s33", "30"), -33.5 * kRadian, 1e-15);
    EXPECT_NEAR(ParseLatLongDM("-33", "0"), 33 * kRadian, 1e-15);
    EXPECT_NEAR(ParseLatLongDMS("W200", "0", "36"), -200.01 * kRadian, 1e-15);
    EXPECT_EQ(ParseLatLongDM("", "12"), 0.0);
}

TEST(GpsCoordFormat, UnknownNumbersFallBackToDegreesAndMinutes) {
    EXPECT_EQ(GpsCoordFormatFromNumber(1), Dms);
    EXPECT_EQ(GpsCoordFormatFromNumber(2), Degrees);
    EXPECT_EQ(GpsCoordFormatFromNumber(0), DegMin);
    EXPECT_EQ(GpsCoordFormatFromNumber(5), DegMin);
    EXPECT_EQ(GpsCoordFormatFromNumber(-1), DegMin);
}

// What a form writes it must read back: the texts carry minutes to 6 decimals, seconds to 4 and
// degrees to 8, so the angle returns within half a unit of the last place.
TEST(GpsAngleText, FormattedAnglesReadBack) {
    struct Format {
        GpsCoordFormat format;
        double toleranceDegrees;
    };
    const Format formats[] = {{DegMin, 0.5e-6 / 60}, {Dms, 0.5e-4 / 3600}, {Degrees, 0.5e-8}};
    const double angles[] = {0.563, -1.418, 0.0, 1e-7, -0.0872, 1.5707963267948966, -3.141592653589793};
    for (const Format& f : formats)
        for (GpsAxis axis : {Latitude, Longitude})
            for (double a : angles) {
                if (axis == Latitude && std::fabs(a) > 1.5707963267948966)
                    continue;
                const std::vector<std::string> texts = FormatGpsAngle(f.format, axis, a);
                ASSERT_EQ(static_cast<int>(texts.size()), GpsTextCount(f.format));
                double back = 99;
                ASSERT_EQ(ReadGpsAngle(f.format, axis, texts, back), None) << texts[0];
                EXPECT_NEAR(back, a, f.toleranceDegrees * kRadian * 1.0000001) << texts[0];
            }
}

}  // namespace
