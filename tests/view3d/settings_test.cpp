/*
 * Tests the view's settings first as plain text, through ParseOglSettings and FormatOglSettings,
 * and then as a file written by one view and read by another. The file tests create an OwnUserRoot
 * before they touch the settings path, so that reads and writes land in a folder of their own. The
 * fixture's view already exists by then, so tests of what is loaded build a second M139OglView.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "common/folders.h"
#include "view3d/oglsettings.h"
#include "view3dfixture.h"

namespace {

namespace fs = std::filesystem;
using view3dtest::View3dTest;

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, so the caller's search in it fails.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// A user root of the test's own, empty, so that tests running side by side keep apart; removed
/// afterwards.
class OwnUserRoot {
public:
    // XDG_DATA_HOME must already be set, since a std::string cannot be built from null. The value
    // is copied because setenv may invalidate the pointer from getenv. The new folder lies inside
    // the old root and is named suite.test; leftovers of an interrupted run are removed first.
    OwnUserRoot() : m_saved(std::getenv("XDG_DATA_HOME")) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::path(m_saved) / (std::string(test->test_suite_name()) + "." + test->name());
        fs::remove_all(m_folder);
        setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    }
    ~OwnUserRoot() {
        setenv("XDG_DATA_HOME", m_saved.c_str(), 1);
        fs::remove_all(m_folder);
    }

private:
    std::string m_saved;
    fs::path m_folder;
};

struct ParseCase {
    const char* name;
    const char* text;
    double focalLength;
    double opacity;
    int lightShow;
    int bitmapText;
    int outlineText;
};

// Defaults: focal length 30, opacity 0.8, light shown, no text.
const ParseCase kParseCases[] = {
    {"values", "dFocalLength 50.5\ndOpacity 0.25\nbLightShow 0\nbUseText 1 1\nEND\n", 50.5, 0.25, 0, 1, 1},
    {"end before keywords", "dOpacity 0.5\nEND\ndFocalLength 80\nbLightShow 0\n", 30.0, 0.5, 1, 0, 0},
    {"comment line with a keyword", "!dFocalLength 70\n! dOpacity 0.1\ndOpacity 0.3\n", 30.0, 0.3, 1, 0, 0},
    {"other letter case", "DFOCALLENGTH 70\ndopacity 0.1\nbusetext 1 1\nend\ndOpacity 0.6\n", 30.0, 0.6, 1, 0,
     0},
    {"unknown keys and blank lines", "\ndColour 3\nfoo\n  \nbUseText 1 0\n", 30.0, 0.8, 1, 1, 0},
    {"no end", "dFocalLength 12", 12.0, 0.8, 1, 0, 0},
    {"crlf lines", "dFocalLength 40\r\nbUseText 0 1\r\n", 40.0, 0.8, 1, 0, 1},
};

// Each row starts from fresh settings, so a key that the text does not set must show its default.
// In the second row END stops the reading: opacity 0.5 is taken, but the focal length stays 30. In
// the letter-case row "end" is not END, so the opacity of 0.6 after it still counts.
TEST(OglSettingsText, KeywordRules) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        OglSettings settings;
        ParseOglSettings(c.text, settings);
        EXPECT_DOUBLE_EQ(settings.dFocalLength, c.focalLength);
        EXPECT_DOUBLE_EQ(settings.dOpacity, c.opacity);
        EXPECT_EQ(settings.bLightShow, c.lightShow);
        EXPECT_EQ(settings.bUseText[0], c.bitmapText);
        EXPECT_EQ(settings.bUseText[1], c.outlineText);
    }
}

TEST(OglSettingsText, WrittenLinesAndRoundTrip) {
    OglSettings settings;
    settings.dLightAngle = 1.25;
    settings.dRadiusFactor = 0.07;
    settings.bUseText[1] = 1;
    const std::string text = FormatOglSettings(settings, "12/18/2026 10:15:00");
    EXPECT_EQ(text,
              "!M139Ogl Configuration File\n"
              "!Last Update: 12/18/2026 10:15:00\n"
              "!------------------------------------------\n"
              "dLightAmbient 0.200000\ndLightDiffuse 1.000000\ndLightSpecular 1.000000\n"
              "dLightHeight 0.750000\ndLightAngle 1.250000\ndOpacity 0.800000\ndBackGround 0.000000\n"
              "dFocalLength 30.000000\ndPlotScale 0.500000\ndRadiusFactor 0.070000\n"
              "bLightShow 1\nbUseText 0 1\nEND\n");
    OglSettings read;
    // Moved off the default, so that the 0.8 expected below can only come from the text.
    read.dOpacity = 0.1;
    ParseOglSettings(text, read);
    EXPECT_DOUBLE_EQ(read.dLightAngle, 1.25);
    EXPECT_DOUBLE_EQ(read.dRadiusFactor, 0.07);
    EXPECT_DOUBLE_EQ(read.dOpacity, 0.8);
    EXPECT_EQ(read.bUseText[1], 1);
}

TEST_F(View3dTest, DefaultsWithoutASettingsFile) {
    OwnUserRoot root;
    M139OglView fresh(host, window);
    const OglSettings& s = fresh.Settings();
    EXPECT_DOUBLE_EQ(s.dLightHeight, 0.75);
    EXPECT_DOUBLE_EQ(s.dLightAngle, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(s.dOpacity, 0.8);
    EXPECT_DOUBLE_EQ(s.dBackGround, 0.0);
    // The default focal length is 30, and atan2(30, 30) is 45 degrees.
    EXPECT_NEAR(fresh.FieldOfView(), 45.0, 1e-12);
    Conductor(0, 0, 20, 0, 0.5);
    Conductor(0, 0, 0, 10, 0.5);
    fresh.AttachGroundSystem(&model);
    // The layout measures 20 by 10, and the radius is half the longer side, not half the diagonal,
    // which would be about 11.2.
    EXPECT_DOUBLE_EQ(fresh.Radius(), 10.0);
    // 2.5 R / sin(45 degrees) in front of the camera.
    EXPECT_NEAR(fresh.CameraDistance(), -2.5 * 10.0 / std::sin(std::numbers::pi / 4), 1e-9);
    EXPECT_NEAR(fresh.CameraDistance() / fresh.Radius(), -3.536, 5e-4);
    EXPECT_DOUBLE_EQ(fresh.ZoomUpperLimit(), 1.0);
    EXPECT_DOUBLE_EQ(fresh.ZoomLowerLimit(), -10.0);
    EXPECT_DOUBLE_EQ(fresh.Tilt(), -60.0);
    EXPECT_EQ(window.title, "Grounding System 3-D View - Case: SITE1") << "its own, not the editor's";
}

TEST_F(View3dTest, SettingsAreWrittenUnderTheUserRootAndReadBack) {
    OwnUserRoot root;
    view.Settings().dFocalLength = 100.0;
    view.Settings().bUseText[0] = 1;
    ASSERT_TRUE(view.WriteSettings());
    EXPECT_EQ(OglSettingsPath(), common::UserRoot() + "M139Ogl.cfg");
    EXPECT_NE(ReadAll(OglSettingsPath()).find("dFocalLength 100.000000\n"), std::string::npos);
    // No temporary is left beside it.
    int files = 0;
    // rfind from position 0 tests for a prefix, so a temporary whose name extends M139Ogl would be
    // counted too.
    for (const auto& entry : fs::directory_iterator(common::UserRoot()))
        files += entry.path().filename().string().rfind("M139Ogl", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1);
    // The new view loads the file while it is constructed, so it must be built after the write.
    M139OglView next(host, window);
    EXPECT_DOUBLE_EQ(next.Settings().dFocalLength, 100.0);
    EXPECT_EQ(next.Settings().bUseText[0], 1);
    EXPECT_NEAR(next.FieldOfView(), std::atan2(30.0, 100.0) * 180.0 / std::numbers::pi, 1e-12);
}

TEST_F(View3dTest, AFailedWriteNamesTheFile) {
    OwnUserRoot root;
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directories(OglSettingsPath());
    view.Settings().dOpacity = 0.3;
    EXPECT_FALSE(view.WriteSettings());
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_NE(user->Messages()[0].text.find(OglSettingsPath()), std::string::npos);
    // The bitmap writer's failure text speaks of a "Channel File"; a failed settings write must
    // not reuse that wording.
    EXPECT_EQ(user->Messages()[0].text.find("Channel"), std::string::npos);
    fs::remove(OglSettingsPath());
}

}  // namespace
