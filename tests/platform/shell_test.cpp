#include <gtest/gtest.h>

#include <set>

#include "platform/impl/documentviewer.h"

namespace {

using platform::ViewerLaunch;

struct ViewerCase {
    const char* name;
    std::set<std::string> installed;
    int page;
    ViewerLaunch expected;
};

void PrintTo(const ViewerCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kManual = "/opt/winkyr/share/winkyr/Manual KYR.pdf";

const ViewerCase kViewerCases[] = {
    {"EvinceFirst", {"evince", "okular", "zathura"}, 12, {"evince", {"--page-index", "12", kManual}}},
    {"OkularWithoutEvince", {"okular", "zathura"}, 3, {"okular", {"-p", "3", kManual}}},
    {"ZathuraAlone", {"zathura"}, 40, {"zathura", {"-P", "40", kManual}}},
    {"NoKnownViewerOpensWithoutPage", {"acroread"}, 7, {"xdg-open", {kManual}}},
    {"PageBelowOneOpensTheFirst", {"okular"}, 0, {"okular", {"-p", "1", kManual}}},
};

class DocumentViewer : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(DocumentViewer, StartsTheFirstInstalledViewerAtThePage) {
    const ViewerCase& c = GetParam();
    const ViewerLaunch launch = platform::ChooseDocumentViewer(
        kManual, c.page, [&](const std::string& program) { return c.installed.count(program) > 0; });
    EXPECT_EQ(launch, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Viewers, DocumentViewer, ::testing::ValuesIn(kViewerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentViewer, PassesAPathWithShellCharactersAsOneArgument) {
    // The path goes to the viewer untouched as a single argument: nothing in it can become a command.
    const std::string path = "/tmp/a b; rm -rf ~ $(x) `y`.pdf";
    const ViewerLaunch launch = platform::ChooseDocumentViewer(
        path, 2, [](const std::string& program) { return program == "okular"; });
    ASSERT_EQ(launch.arguments.size(), 3u);
    EXPECT_EQ(launch.arguments.back(), path);
}

}  // namespace
