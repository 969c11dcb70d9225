// Numbers in every file the program writes or reads keep a '.' decimal point whatever the user's
// locale. A file written while the process runs under a comma-decimal locale must read back right
// in the C locale (the writer kept the point), and a file written in the C locale must read back
// right under the comma-decimal locale (the reader did not look for a comma). Each file format is
// one row; a new reader or writer adds its row to the formats_*.cpp file of its layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/folders.h"
#include "elements/elementdirectives.h"
#include "ground/clsa.h"
#include "instrument/casehooks.h"
#include "solver/elementtype.h"
#include "tests/common/testsupport.h"
#include "tests/elements/testelement.h"
#include "tests/locale/fileformat.h"

namespace localetest {
namespace {

std::vector<FileFormat> AllFormats() {
    std::vector<FileFormat> all;
    for (auto layer : {CommonAndLibraryFormats, InstrumentFormats, ElementAndGroundFormats, SoilFormats,
                       AnalysisFormats, AppFormats}) {
        const std::vector<FileFormat> formats = layer();
        all.insert(all.end(), formats.begin(), formats.end());
    }
    return all;
}

class CommaDecimalLocale : public ::testing::TestWithParam<FileFormat> {
protected:
    void SetUp() override {
        InitAppDefaults();
        LoadElementDirectives(kElementDirectiveResource);
        g_Lsa.SetDefaults();
        g_DeveloperTree = 0;
        iKyrFunction = 0;
        InstallCaseHooks({});
        SetUserDataDir(m_folder.Path().string());
    }
    void TearDown() override { SetUserDataDir(""); }

    commontest::RecordedUser m_user;
    commontest::TempFolder m_folder{"locale"};
    elementtest::ScopedTestClass m_conductor =
        elementtest::ScopedTestClass::For<ElementType::kHorizontalConductor>();
};

TEST_P(CommaDecimalLocale, FilesKeepTheDecimalPoint) {
    const FileFormat& format = GetParam();
    const std::string german = m_folder.File("written-de");
    const std::string c = m_folder.File("written-c");
    {
        commontest::GermanLocale locale;
        ASSERT_TRUE(locale.Active()) << "no de_DE.UTF-8 locale: scripts/install-deps.sh generates it";
        char number[16];
        std::snprintf(number, sizeof number, "%.1f", 1.5);
        ASSERT_STREQ(number, "1,5") << "the locale writes a decimal comma";
        ASSERT_TRUE(format.write(german));
    }
    EXPECT_EQ(format.readBack(german), "") << "written under de_DE.UTF-8, read in the C locale";
    ASSERT_TRUE(format.write(c));
    {
        commontest::GermanLocale locale;
        EXPECT_EQ(format.readBack(c), "") << "written in the C locale, read under de_DE.UTF-8";
    }
    for (const auto& message : m_user->Messages())
        ADD_FAILURE() << "message: " << message.text;
}

INSTANTIATE_TEST_SUITE_P(EveryReaderAndWriter, CommaDecimalLocale, ::testing::ValuesIn(AllFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace localetest
