#include "common/pathresolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PathResolver : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("winkyr_resolver_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Dataf" / "Forms");
        std::ofstream(m_root / "Dataf" / "Forms" / "EST_DATA.DFE") << "x";
        std::ofstream(m_root / "Dataf" / "kyr.cfg") << "x";
        std::ofstream(m_root / "Dataf" / "Caf\xC3\xA9.txt") << "x";  // UTF-8 name on disk
        fs::create_directories(m_root / "outside_sibling");
    }
    void TearDown() override { fs::remove_all(m_root); }
    std::string Root() const { return (m_root / "Dataf").string(); }
    fs::path m_root;
};

TEST_F(PathResolver, FindsEachComponentWhateverItsCaseAndSeparator) {
    const std::string want = Root() + "/Forms/EST_DATA.DFE";
    EXPECT_EQ(common::ResolvePath(Root(), "forms/est_data.dfe"), want);
    EXPECT_EQ(common::ResolvePath(Root(), "FORMS\\Est_Data.DFE"), want);
    EXPECT_EQ(common::ResolvePath(Root() + "/", "./forms//EST_DATA.dfe"), want);
    EXPECT_EQ(common::ResolvePath(Root(), "KYR.CFG"), Root() + "/kyr.cfg");
    EXPECT_EQ(common::ResolvePath(Root(), "forms"), Root() + "/Forms");
    EXPECT_EQ(common::ResolvePath(Root(), ""), Root());
    EXPECT_EQ(common::ResolvePath(Root(), "CAF\xC9.TXT"), Root() + "/Caf\xC3\xA9.txt")
        << "a Windows-1252 name finds its UTF-8 spelling";
}

TEST_F(PathResolver, RefusesMissingNamesAndEveryWayOutOfTheRoot) {
    EXPECT_EQ(common::ResolvePath(Root(), "forms/none.dfe"), std::nullopt);
    EXPECT_EQ(common::ResolvePath(Root(), "nofolder/kyr.cfg"), std::nullopt);
    EXPECT_EQ(common::ResolvePath(Root(), "../outside_sibling"), std::nullopt);
    EXPECT_EQ(common::ResolvePath(Root(), "forms/../../outside_sibling"), std::nullopt);
    EXPECT_EQ(common::ResolvePath(Root(), "..\\outside_sibling"), std::nullopt);
    EXPECT_EQ(common::ResolvePath(Root(), "/etc/passwd"), std::nullopt);
    EXPECT_EQ(common::ResolvePath(Root(), "\\etc\\passwd"), std::nullopt);
    EXPECT_EQ(common::ResolvePath(Root(), "C:\\kyr.cfg"), std::nullopt);
    EXPECT_EQ(common::ResolvePath(m_root.string() + "/missing_root", "kyr.cfg"), std::nullopt);
}

TEST_F(PathResolver, ForWritingKeepsTheExistingFileOrTheGivenName) {
    EXPECT_EQ(common::ResolvePathForWriting(Root(), "FORMS/est_data.dfe"), Root() + "/Forms/EST_DATA.DFE");
    EXPECT_EQ(common::ResolvePathForWriting(Root(), "forms/New.DFE"), Root() + "/Forms/New.DFE");
    EXPECT_EQ(common::ResolvePathForWriting(Root(), "nofolder/New.DFE"), std::nullopt);
    EXPECT_EQ(common::ResolvePathForWriting(Root(), "../escape.txt"), std::nullopt);
    EXPECT_EQ(common::ResolvePathForWriting(Root(), ""), std::nullopt);
}

}  // namespace
