#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <QSettings>

#include "platform/impl/qtsettings.h"
#include "platform/testing/memorysettings.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

// The same contract for the profile backend and the in-memory one that tests use instead (and that
// serves as the stand-in until a backend is installed).
struct Backend {
    const char* name;
    std::function<std::unique_ptr<platform::Settings>()> make;
};

void PrintTo(const Backend& c, std::ostream* os) {
    *os << c.name;
}

const Backend kBackends[] = {
    {"QSettings", [] { return std::make_unique<platform::QtSettings>(); }},
    {"Memory", [] { return std::make_unique<platform::testing::MemorySettings>(); }},
};

class SettingsContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { winkyr_test::TestApplication(); }
};

// A path is kept as the file system's bytes: a UTF-8 name used to come back in Windows-1252
// ("S\xFCd.DTS", no file), and a name that is no UTF-8 must come back as it was too.
TEST_P(SettingsContract, RecentFilesKeepFiveNonEmptyEntriesInOrder) {
    auto settings = GetParam().make();
    settings->SetRecentFiles({"/cases/a.dtz", "", "/cases/r\xE9sistivit\xE9.dtr",
                              "/cases/S\303\274d Feld #2.DTS", "/cases/d.dtz", "/cases/e.dtz",
                              "/cases/f.dtz"});
    const std::vector<std::string> expected = {"/cases/a.dtz", "/cases/r\xE9sistivit\xE9.dtr",
                                               "/cases/S\303\274d Feld #2.DTS", "/cases/d.dtz",
                                               "/cases/e.dtz"};
    EXPECT_EQ(settings->RecentFiles(), expected);

    settings->SetRecentFiles({"/cases/z.dtz"});
    EXPECT_EQ(settings->RecentFiles(), std::vector<std::string>{"/cases/z.dtz"})
        << "a shorter list leaves no stale entries";
    settings->SetRecentFiles({});
    EXPECT_TRUE(settings->RecentFiles().empty());
}

TEST_P(SettingsContract, PlacementRoundTripsPerWindow) {
    auto settings = GetParam().make();
    EXPECT_FALSE(settings->Placement("Never stored").has_value());
    const platform::WindowPlacement frame{{10, 20, 810, 620}, true};
    const platform::WindowPlacement view{{0, 0, 300, 200}, false};
    settings->SetPlacement("MainFrame", frame);
    settings->SetPlacement("Case/View", view);
    ASSERT_TRUE(settings->Placement("MainFrame").has_value());
    EXPECT_EQ(settings->Placement("MainFrame")->normalRect, frame.normalRect);
    EXPECT_TRUE(settings->Placement("MainFrame")->maximized);
    ASSERT_TRUE(settings->Placement("Case/View").has_value());
    EXPECT_EQ(settings->Placement("Case/View")->normalRect, view.normalRect);
    EXPECT_FALSE(settings->Placement("Case/View")->maximized);
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsContract, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtSettings, KeepsTheProfileUnderTheApplicationKeyAcrossInstances) {
    winkyr_test::TestApplication();
    platform::QtSettings first;
    first.SetRecentFiles({"/cases/one.dtz", "/cases/two.dtz"});

    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr) << "tests run with a private configuration folder";
    const std::filesystem::path expected = std::filesystem::path(config) / "WinKYR" / "WinKYR.conf";
    EXPECT_EQ(std::filesystem::path(platform::QtSettings::FilePath()), expected);
    EXPECT_TRUE(std::filesystem::exists(expected));

    platform::QtSettings second;
    EXPECT_EQ(second.RecentFiles(), (std::vector<std::string>{"/cases/one.dtz", "/cases/two.dtz"}));
}

// The profile used to live under a placeholder organisation name; its recent files and window
// places come along into the WinKYR folder the first time the program finds no profile there.
TEST(QtSettings, TakesOverTheProfileOfEarlierVersions) {
    winkyr_test::TestApplication();
    const commontest::TempFolder folder("settings-takeover");
    const std::string old = folder.File("old.conf"), current = folder.File("WinKYR.conf");
    {
        std::ofstream file(old);
        file << "[Recent%20File%20List]\nFile1=/cases/old.dtz\n";
    }
    platform::QtSettings::TakeOverProfile(old, current);
    QSettings taken(QString::fromStdString(current), QSettings::IniFormat);
    EXPECT_EQ(taken.value(QStringLiteral("Recent File List/File1")).toString().toStdString(),
              "/cases/old.dtz");

    taken.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/cases/new.dtz"));
    taken.sync();
    platform::QtSettings::TakeOverProfile(old, current);
    QSettings again(QString::fromStdString(current), QSettings::IniFormat);
    EXPECT_EQ(again.value(QStringLiteral("Recent File List/File1")).toString().toStdString(),
              "/cases/new.dtz")
        << "taken over once only";
}

}  // namespace
