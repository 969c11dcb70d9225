/*
 * Checks how a CLbe finds its library folder below the fixture's root and how it lists the data
 * files there. Initialize turns the folder found on disk into the path fields, and
 * ListLibraryFiles reads the datalib folder below sLibraryDir into vLibraryNames, so the lister
 * tests can set sLibraryDir by hand and leave Initialize out. What the user would be told is read
 * back through the fixture's recorded messages, which makes silence as testable as an error. A
 * last test ties two unit flags together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "library/clbe.h"
#include "tests/library/libraryfixture.h"

namespace {

using ::testing::ElementsAre;

using LibraryStartup = LibraryFixture;

TEST_F(LibraryStartup, MissingLibraryFolderGivesOneMessageAndTouchesNothing) {
    CLbe lbe;
    lbe.Initialize();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Data Library Directory Not Found in " + m_root + "/APPS/LBE/"});
    EXPECT_TRUE(lbe.sLibraryDir.empty());
    EXPECT_TRUE(lbe.sTowerLibraryFile.empty());
    EXPECT_TRUE(lbe.sInstTowerLibraryFile.empty());
    EXPECT_TRUE(lbe.sTempFile.empty());
    EXPECT_EQ(lbe.ListLibraryFiles(".con"), 0);
    EXPECT_EQ(m_ui->Messages().size(), 1u) << "the lister stays quiet without a library folder";
    double r, g, d, a, p;
    EXPECT_EQ(lbe.GetConductorData(60.0, "COPPER", "4/0", r, g, d, a, p), 0);
    EXPECT_EQ(m_ui->Messages().size(), 1u) << "look-ups fail quietly";
    EXPECT_FALSE(std::filesystem::exists(m_root + "/APPS"));
}

TEST_F(LibraryStartup, FindsFolderWhateverItsCaseAndSetsPaths) {
    std::filesystem::create_directories(m_root + "/apps/Lbe/DataLib");
    WriteFile(m_root + "/apps/Lbe/DataLib/Tower.TWR", "NAME T1\r\nENDT\r\n");
    CLbe lbe;
    // Left non-empty on purpose: Initialize has to clear it, which the empty check further down
    // proves.
    lbe.sCondType = "X";
    lbe.Initialize();
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(lbe.sLibraryDir, m_root + "/apps/Lbe/");
    EXPECT_EQ(lbe.sTowerLibraryFile, m_root + "/apps/Lbe/DataLib/Tower.TWR")
        << "the existing file, as spelt on disk";
    EXPECT_EQ(lbe.sInstTowerLibraryFile, m_root + "/apps/Lbe/DataLib/inst_tower.twr");
    EXPECT_EQ(lbe.sTempFile, m_root + "/apps/Lbe/DataLib/temporary_file.tmp");
    EXPECT_TRUE(lbe.sCondType.empty());
    EXPECT_EQ(lbe.dJacketOuterDiam, 0.05) << "the cable state is reset";
    EXPECT_EQ(lbe.dCondDiameter, 0.1);
    EXPECT_TRUE(lbe.sCableConfigName.empty());
    // These compare addresses, since both pointers have to refer to this object's own fields and
    // not merely to equal text.
    EXPECT_EQ(lbe.pCurType, &lbe.sCondType);
    EXPECT_EQ(lbe.pCurSize, &lbe.sCondSize);
}

TEST_F(LibraryStartup, ListerNormalisesNamesAndSorts) {
    WriteData("zinc.con", "");
    WriteData("my wire.con", "");
    WriteData("copper.con", "");
    WriteData("ACSR.CON", "");
    WriteData("notes.txt", "");
    WriteData("cable.cnc", "");
    CLbe lbe;
    lbe.sLibraryDir = m_root + "/APPS/LBE/";
    ASSERT_EQ(lbe.ListLibraryFiles(".con"), 1);
    EXPECT_THAT(lbe.vLibraryNames, ElementsAre("ACSR", "COPPER", "MY_WIRE", "ZINC"));
    EXPECT_TRUE(DataExists("MY_WIRE.CON"));
    EXPECT_FALSE(DataExists("my wire.con"));
    EXPECT_TRUE(DataExists("copper.con")) << "a name that needs no change keeps its case on disk";
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(LibraryStartup, ListerNeverRenamesOverAnExistingFile) {
    // Both files normalise to MY_WIRE, so the name is listed once; the differing contents show
    // that neither file was renamed over the other.
    WriteData("my wire.con", "blank");
    WriteData("MY_WIRE.CON", "underscore");
    CLbe lbe;
    lbe.sLibraryDir = m_root + "/APPS/LBE/";
    ASSERT_EQ(lbe.ListLibraryFiles(".con"), 1);
    EXPECT_THAT(lbe.vLibraryNames, ElementsAre("MY_WIRE"));
    EXPECT_EQ(ReadData("MY_WIRE.CON"), "underscore");
    EXPECT_EQ(ReadData("my wire.con"), "blank");
}

TEST_F(LibraryStartup, EmptyDataFolderReportsTheSearchPattern) {
    DataDir();
    CLbe lbe;
    lbe.sLibraryDir = m_root + "/APPS/LBE/";
    // The seeded name shows that a listing which finds nothing also empties the list instead of
    // leaving an earlier result in it.
    lbe.vLibraryNames = {"STALE"};
    EXPECT_EQ(lbe.ListLibraryFiles(".con"), 0);
    EXPECT_TRUE(lbe.vLibraryNames.empty());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Missing data library files.  Search Path: " + m_root +
                                                       "/APPS/LBE/datalib/*.con"});
}

}  // namespace

namespace {

TEST(LibraryUnits, EnglishUnitsFlagIsTheApplicationDefault) {
    // Equal addresses mean one variable under two names, so setting either changes both.
    EXPECT_EQ(&g_LibraryEnglishUnits, &g_LibraryUnitFlag);
    EXPECT_EQ(g_LibraryEnglishUnits, 1);
}

}  // namespace
