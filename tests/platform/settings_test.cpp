#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/impl/qtsettings.h"
#include "platform/testing/memorysettings.h"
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

TEST_P(SettingsContract, RecentFilesKeepFiveNonEmptyEntriesInOrder) {
    auto settings = GetParam().make();
    settings->SetRecentFiles({"/cases/a.dtz", "", "/cases/r\xE9sistivit\xE9.dtr", "/cases/c.dtz",
                              "/cases/d.dtz", "/cases/e.dtz", "/cases/f.dtz"});
    const std::vector<std::string> expected = {"/cases/a.dtz", "/cases/r\xE9sistivit\xE9.dtr", "/cases/c.dtz",
                                               "/cases/d.dtz", "/cases/e.dtz"};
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
    const std::filesystem::path expected =
        std::filesystem::path(config) / "Local AppWizard-Generated Applications" / "WinKYR.conf";
    EXPECT_EQ(std::filesystem::path(platform::QtSettings::FilePath()), expected);
    EXPECT_TRUE(std::filesystem::exists(expected));

    platform::QtSettings second;
    EXPECT_EQ(second.RecentFiles(), (std::vector<std::string>{"/cases/one.dtz", "/cases/two.dtz"}));
}

}  // namespace
