#include "common/folders.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/testsupport.h"

namespace fs = std::filesystem;

namespace {

/// Points KYR_HOME and XDG_DATA_HOME at a private installation and user root for one test.
class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        m_install = m_base / "share" / "winkyr";
        fs::create_directories(m_install / "dataf");
        fs::create_directories(m_install / "DataU" / "Sample");
        std::ofstream(m_install / "DataU" / "Sample" / "CASE1.DTG") << "factory case";
        std::ofstream(m_install / "DataU" / "readme.txt") << "factory readme";
        std::ofstream(m_install / "dataf" / "kyr.cfg") << "factory cfg";
        std::ofstream(m_install / "dataf" / "KYRD_001.CAL") << "factory cal";
        Save("KYR_HOME");
        Save("XDG_DATA_HOME");
        ::setenv("KYR_HOME", m_install.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_base / "xdg").c_str(), 1);
    }
    void TearDown() override {
        for (auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void Save(const char* name) {
        const char* v = std::getenv(name);
        m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    commontest::TempFolder m_folder{"folders"};
    fs::path m_base = m_folder.Path();
    fs::path m_install;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(Folders, RootsComeFromTheEnvironmentAndEndWithASlash) {
    EXPECT_EQ(common::InstallRoot(), m_install.string() + "/");
    EXPECT_EQ(common::UserRoot(), (m_base / "xdg" / "winkyr").string() + "/");
    EXPECT_EQ(GetFactoryDataDir(), m_install.string() + "/dataf/");
    EXPECT_EQ(common::CheckInstallRoot(), "");

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", m_base.c_str(), 1);
    EXPECT_EQ(common::UserRoot(), (m_base / ".local" / "share" / "winkyr").string() + "/");
}

TEST_F(Folders, WithoutKyrHomeTheRootLiesBesideTheExecutable) {
    ::unsetenv("KYR_HOME");
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(common::InstallRoot(), (exe.parent_path().parent_path() / "share" / "winkyr").string() + "/");
}

TEST_F(Folders, AMissingInstallationFolderIsNamed) {
    ::setenv("KYR_HOME", (m_base / "nowhere").c_str(), 1);
    const std::string message = common::CheckInstallRoot();
    EXPECT_NE(message.find((m_base / "nowhere").string()), std::string::npos) << message;
}

TEST_F(Folders, SeedingCopiesWhatIsMissingAndNeverOverwrites) {
    const fs::path user = m_base / "xdg" / "winkyr";
    fs::create_directories(user / "datau");
    std::ofstream(user / "datau" / "readme.txt") << "edited by the user";

    ASSERT_EQ(common::SeedUserRoot(), "");
    EXPECT_EQ(commontest::ReadBytes(user / "datau" / "Sample" / "CASE1.DTG"), "factory case");
    EXPECT_EQ(commontest::ReadBytes(user / "datau" / "readme.txt"), "edited by the user");

    fs::remove(user / "datau" / "Sample" / "CASE1.DTG");
    std::ofstream(user / "datau" / "Sample" / "MINE.DTG") << "mine";
    ASSERT_EQ(common::SeedUserRoot(), "");
    EXPECT_EQ(commontest::ReadBytes(user / "datau" / "Sample" / "MINE.DTG"), "mine");
}

TEST_F(Folders, AnUnwritableUserFolderIsNamed) {
    // A plain file where the data folder should be stops every user, root included.
    std::ofstream(m_base / "xdg") << "not a folder";
    const std::string message = common::SeedUserRoot();
    EXPECT_NE(message.find((m_base / "xdg" / "winkyr").string()), std::string::npos) << message;
}

TEST_F(Folders, FactoryFilesAreLookedUpInTheUserRootFirst) {
    const fs::path user = m_base / "xdg" / "winkyr";
    fs::create_directories(user);
    std::ofstream(user / "kyr.cfg") << "user cfg";
    EXPECT_EQ(common::FindFactoryFile("KYR.CFG"), (user / "kyr.cfg").string());
    EXPECT_EQ(common::FindFactoryFile("kyrd_001.cal"), m_install.string() + "/dataf/KYRD_001.CAL");
    EXPECT_EQ(common::FindFactoryFile("kyrd_002.cal"), std::nullopt);
    EXPECT_EQ(common::FindFactoryFile("../dataf/kyr.cfg"), std::nullopt);

    common::SetFactoryDataDir((m_base / "dev").string());
    EXPECT_EQ(GetFactoryDataDir(), (m_base / "dev").string() + "/");
    common::SetFactoryDataDir("");
    EXPECT_EQ(GetFactoryDataDir(), m_install.string() + "/dataf/");
}

}  // namespace
