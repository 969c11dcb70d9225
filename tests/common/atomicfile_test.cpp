#include "common/atomicfile.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/testsupport.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = m_dir / "case.DTG";
        std::ofstream(m_file, std::ios::binary) << "old content\r\n";
    }
    int EntriesInFolder() const { return static_cast<int>(std::distance(fs::directory_iterator(m_dir), {})); }
    commontest::TempFolder m_folder{"atomic"};
    fs::path m_dir = m_folder.Path();
    fs::path m_file;
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndLeavesNoTemporary) {
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(common::WriteFileAtomically(m_file.string(), std::string("new\0bytes", 9), &error)) << error;
    EXPECT_EQ(commontest::ReadBytes(m_file), std::string("new\0bytes", 9));
    EXPECT_EQ(EntriesInFolder(), 1);
    EXPECT_EQ(fs::status(m_file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the replaced file keeps its permissions";
}

TEST_F(AtomicFileTest, AnUncommittedWriteLeavesTheOldFile) {
    {
        common::AtomicFile file;
        ASSERT_TRUE(file.Open(m_file.string()));
        std::fprintf(file.Stream(), "half a case");
    }
    EXPECT_EQ(commontest::ReadBytes(m_file), "old content\r\n");
    EXPECT_EQ(EntriesInFolder(), 1) << "the temporary is removed";
}

TEST_F(AtomicFileTest, AFailedRenameKeepsTheOldFileAndNamesTheError) {
    // A folder in the way of the target makes the final rename fail after all was written.
    const fs::path blocked = m_dir / "blocked";
    fs::create_directories(blocked / "child");
    common::AtomicFile file;
    ASSERT_TRUE(file.Open(blocked.string()));
    ASSERT_TRUE(file.Write("data"));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.ErrorText().find("blocked"), std::string::npos) << file.ErrorText();
    EXPECT_TRUE(fs::is_directory(blocked / "child"));
    EXPECT_EQ(EntriesInFolder(), 2) << "only case.DTG and the folder remain";
}

TEST_F(AtomicFileTest, AFolderThatCannotHoldTheFileFailsWithTheSystemText) {
    // A plain file where the folder should be fails for every user, root included.
    std::string error;
    EXPECT_FALSE(common::WriteFileAtomically((m_file / "inner.cfg").string(), "new", &error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    EXPECT_NE(error.find("inner.cfg"), std::string::npos) << error;
    EXPECT_EQ(commontest::ReadBytes(m_file), "old content\r\n");
    EXPECT_EQ(EntriesInFolder(), 1);
}

}  // namespace
