#include "common/datetimetext.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdlib>
#include <ctime>

namespace {

/// Pins the process time zone for one test (US Eastern with its daylight saving rules, written
/// as a POSIX rule so that no time-zone database is needed).
class PinnedZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_saved = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        ::tzset();
    }
    void TearDown() override {
        if (m_saved)
            ::setenv("TZ", m_saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> m_saved;
};

TEST_F(PinnedZone, ParsesADateLineAsLocalTime) {
    std::int64_t time = -1;
    ASSERT_TRUE(ParseDateTime(time, "05/17/2019", "14:03:09"));
    // 14:03:09 EDT (UTC-4) is 18:03:09 UTC; 2019-05-17 00:00 UTC is 1558051200.
    EXPECT_EQ(time, 1558051200 + 18 * 3600 + 3 * 60 + 9);
    ASSERT_TRUE(ParseDateTime(time, "01/15/2020", "00:00:00"));
    EXPECT_EQ(time, 1579046400 + 5 * 3600) << "standard time in winter, UTC-5";
}

TEST_F(PinnedZone, RefusesValuesOutOfRangeAndLeavesZero) {
    const std::pair<const char*, const char*> bad[] = {
        {"13/01/2019", "10:00:00"},
        {"01/01/1969", "10:00:00"},
        {"00/10/2019", "10:00:00"},
        {"01/32/2019", "10:00:00"},
        {"01/10/2019", "24:00:00"},
        {"01/10/2019", "10:60:00"},
        {"", ""},
    };
    for (const auto& [date, time] : bad) {
        std::int64_t result = 42;
        EXPECT_FALSE(ParseDateTime(result, date, time)) << date << " " << time;
        EXPECT_EQ(result, 0);
    }
}

TEST_F(PinnedZone, FormatsInLocalTimeWhichMayChangeTheDate) {
    const std::int64_t utcMidnightPlusTwo = 1558051200 + 2 * 3600;  // 2019-05-17 02:00 UTC
    EXPECT_EQ(FormatTimeText(utcMidnightPlusTwo, "%Y-%m-%d"), "2019-05-16");
    EXPECT_EQ(FormatTimeText(utcMidnightPlusTwo, "%m/%d/%Y,%H:%M:%S."), "05/16/2019,22:00:00.");
    EXPECT_EQ(FormatTimeText(utcMidnightPlusTwo, ""), "");
    EXPECT_EQ(FormatTimeText(-5, "%Y"), "") << "before 1970";
    EXPECT_EQ(FormatTimeText(0, std::string(200, 'x')), "") << "longer than 127 characters";
    EXPECT_EQ(FormatTimeWithMicroseconds(utcMidnightPlusTwo, 61.25, "%H:%M:%S"), "22:01:01.250000");
    EXPECT_EQ(LocalUtcOffsetSeconds(utcMidnightPlusTwo), 4 * 3600);
    EXPECT_EQ(LocalUtcOffsetSeconds(1579046400), 5 * 3600);
}

TEST(GpsText, DegreesMinutesAndSeconds) {
    // Reference values worked by hand: 0.5 rad = 28.6478897565 deg; 1 rad = 57.2957795131 deg
    // = 57 deg 17 min 44.8062 s.
    std::string d, m, s;
    FormatLatitudeDegMin(-0.5, d, m);
    EXPECT_EQ(d, "S28");
    EXPECT_EQ(m, "38.873385");
    FormatLongitudeDMS(1.0, d, m, s);
    EXPECT_EQ(d, "E57");
    EXPECT_EQ(m, "17");
    EXPECT_EQ(s, "44.8062");
    FormatLongitudeDegMin(0.0, d, m);
    EXPECT_EQ(d, "E0");
    EXPECT_EQ(m, "0.000000");
    FormatLatitudeDMS(0.7, d, m, s);  // 40.1070456591 deg = 40 deg 6 min 25.3644 s
    EXPECT_EQ(d, "N40");
    EXPECT_EQ(m, "6");
    EXPECT_EQ(s, "25.3644");
    FormatLongitudeDMS(-0.7, d, m, s);
    EXPECT_EQ(d, "W40");
}

TEST(GpsText, DamagedAnglesPrintAsZeroInsteadOfOverflowing) {
    // A coordinate read from a damaged case file can be NaN or huge; the whole degrees are printed
    // as an integer, so such an angle must not be converted out of the int range.
    std::string d, m, s;
    FormatLatitudeDMS(std::numeric_limits<double>::quiet_NaN(), d, m, s);
    EXPECT_EQ(d, "N0");
    FormatLongitudeDMS(-1.0e300, d, m, s);
    EXPECT_EQ(d, "W0");
    EXPECT_EQ(m, "0");
}

}  // namespace
