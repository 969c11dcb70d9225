/*
 * Checks the one-line summaries that the case lists show, from the files on disk to the text of a
 * column. The tests write parameter files and raw headers into a temporary folder, scan them into
 * a CaseHeader and compare its fields and columns, for intact, packed, hand-written and damaged
 * cases. The later tests go one level up to CaseBrowser, which collects such rows, sorts them and
 * moves between folders and drives. The sort column and the unit number are globals, so the
 * fixture sets the first anew before each test, and a test that writes a case through KyrDaq sets
 * the second beforehand.
 */
#include "app/caseheader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/casebrowser.h"
#include "app/casepack.h"
#include "common/appdefaults.h"
#include "common/datetimetext.h"
#include "instrument/kyrdaq.h"
#include "tests/common/testsupport.h"

namespace {

using commontest::TempFolder;
using commontest::WriteBytes;

// Gives a header of zeros with just the serial number filled in, as four little-endian bytes from
// offset 20: 60 becomes 3C 00 00 00. The cast to unsigned comes before the shift so that a
// negative serial such as -5 is split by its bit pattern.
std::string RawHeaderWithSerial(std::int32_t serial) {
    std::string bytes(1024, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[20 + i] = static_cast<char>(static_cast<std::uint32_t>(serial) >> (8 * i));
    return bytes;
}

class CaseHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        // Column 1 is the date. The browser test switches this global to 0, so without the reset a
        // later test would inherit that order.
        g_CaseSortColumn = 1;
    }
    TempFolder m_folder{"caseheader"};
};

TEST_F(CaseHeaderTest, ReadsTheKeysOfACaseWrittenByTheAcquisition) {
    KyrDaq daq;
    daq.TITLE = "Sub 12, grid  east";
    // Shown as a sample count in column 5: 2 to the power 11 is 2048. The calibration count 3
    // stands before the measurement count 7 in the columns, the reverse of the order set here.
    daq.NSAM_POWER_OF_2 = 11;
    daq.NITER_MEAS = 7;
    daq.NITER_CAL = 3;
    daq.SOURCE_V_LEVEL = -1;
    daq.CALIBR_TYPE = 2;
    ASSERT_TRUE(ParseDateTime(daq.DATE, "03/04/2021", "10:20:30"));
    // The unit number comes from a global and not from daq, so it has to be set before WriteFileDT
    // for the file to carry 4001.
    iCaseKyrUnitID = 4001;
    const std::string path = m_folder.File("sub12.DTG");
    ASSERT_EQ(daq.WriteFileDT(path), 1);
    WriteBytes(m_folder.File("sub12.AQG"), RawHeaderWithSerial(60));

    CaseHeader row;
    EXPECT_TRUE(row.Scan(path, 0));
    EXPECT_EQ(row.name, "SUB12");
    EXPECT_EQ(row.kind, 1);
    const char* expected[kCaseColumnCount] = {
        "SUB12", "03/04/2021 - 10:20:30", "Sub 12, grid  east", "4001", "60", "2048", "3", "7", "150",
        "Sim",   "Ground Impedance"};
    for (int c = 0; c < kCaseColumnCount; ++c)
        EXPECT_EQ(row.GetColumnText(c), expected[c]) << "column " << c;
    // Index 11 is one past the last column: the text comes back empty, the name as a null pointer.
    EXPECT_EQ(row.GetColumnText(11), "");
    EXPECT_EQ(GetCaseColumnName(10), std::string("Function"));
    EXPECT_EQ(GetCaseColumnName(11), nullptr);
}

// The Unpack list used to show 01/01/1970, unit 1001 and one sample for every package: a packed
// case's row reads the parameter file and raw data header it holds, as its unpacked case's row does.
TEST_F(CaseHeaderTest, PackedCaseShowsTheKeysItHolds) {
    KyrDaq daq;
    daq.TITLE = "North grid";
    daq.NSAM_POWER_OF_2 = 12;
    daq.NITER_MEAS = 5;
    ASSERT_TRUE(ParseDateTime(daq.DATE, "11/02/2024", "08:15:00"));
    iCaseKyrUnitID = 3001;
    const std::string path = m_folder.File("north.DTG");
    ASSERT_EQ(daq.WriteFileDT(path), 1);
    WriteBytes(m_folder.File("north.AQG"), RawHeaderWithSerial(40));
    ASSERT_TRUE(PackCase(path, 0).ok);

    CaseHeader unpacked, packed;
    ASSERT_TRUE(unpacked.Scan(path, 0));
    ASSERT_TRUE(packed.Scan(m_folder.File("north.PKG"), 0));
    EXPECT_EQ(packed.GetColumnText(1), "11/02/2024 - 08:15:00");
    EXPECT_EQ(packed.GetColumnText(3), "3001");
    EXPECT_EQ(packed.GetColumnText(4), "40");
    EXPECT_EQ(packed.GetColumnText(5), "4096");
    // Going through the columns pairwise also covers those without a fixed value above, such as
    // name and title.
    for (int c = 0; c < kCaseColumnCount; ++c)
        EXPECT_EQ(packed.GetColumnText(c), unpacked.GetColumnText(c)) << "column " << c;

    WriteBytes(m_folder.File("broken.PKG"), "not a package");
    CaseHeader broken;
    EXPECT_FALSE(broken.Scan(m_folder.File("broken.PKG"), 0));
    EXPECT_EQ(broken.GetColumnText(0), "BROKEN") << "a damaged package still gives a row";
}

TEST_F(CaseHeaderTest, HandWrittenKeysStopAtEndAndOddValuesShowQuestionMarks) {
    const std::string path = m_folder.File("T.DTS");
    // Keys after END do not count, so NITER_MEAS 9 leaves column 7 at 0. NSAM_POWER_OF_2 is absent
    // and column 5 shows 1, which is 2 to the power 0. Month 13 makes the whole date 0.
    WriteBytes(path,
               "KYR_STANDARD_DATA_FILE_V98\r\nTITLE A,B  C\r\nUNIT_ID 5001\r\nSOURCE_V_LEVEL 7\r\n"
               "CALIBR_TYPE 3\r\nDATE 13/45/2020 10:00:00\r\nEND\r\nNITER_MEAS 9\r\n");
    CaseHeader row;
    EXPECT_TRUE(row.Scan(path, 1));
    EXPECT_EQ(row.description, "A,B  C");
    EXPECT_EQ(row.kind, 0);
    EXPECT_EQ(row.GetColumnText(3), "5001");
    EXPECT_EQ(row.GetColumnText(5), "1");
    EXPECT_EQ(row.GetColumnText(7), "0");
    EXPECT_EQ(row.GetColumnText(8), "?");
    EXPECT_EQ(row.GetColumnText(9), "?");
    EXPECT_EQ(row.date, 0);
}

TEST_F(CaseHeaderTest, DamagedAndMissingCasesStillGiveARow) {
    // The two files are judged separately. With no parameter file the serial 17 still comes from
    // the raw header; without the expected first line UNIT_ID 2001 is ignored and the unit is
    // 1001. Serials 1001 and -5, and a header of 10 bytes that ends before offset 20, give 0.
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        std::string raw;
        int serial;
    } cases[] = {
        {"missing", nullptr, RawHeaderWithSerial(17), 17},
        {"noident", "QEX_STANDARD_DATA_FILE_V98\r\nUNIT_ID 2001\r\n", RawHeaderWithSerial(1001), 0},
        {"empty", "", std::string(10, '\0'), 0},
        {"binary", "\x01\xff\x00garbage", RawHeaderWithSerial(-5), 0},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.File(std::string(c.name) + ".DTG");
        if (c.content != nullptr)
            WriteBytes(path, c.content);
        WriteBytes(m_folder.File(std::string(c.name) + ".AQG"), c.raw);
        CaseHeader row;
        // The result tells whether the parameter file is there, not whether its content is usable:
        // the empty file counts as true.
        EXPECT_EQ(row.Scan(path, 0), c.content != nullptr) << c.name;
        EXPECT_EQ(row.kind, 2) << c.name;
        EXPECT_EQ(row.unitId, 1001) << c.name;
        EXPECT_EQ(row.serialNumber, c.serial) << c.name;
        EXPECT_EQ(row.description, "") << c.name;
    }
}

TEST_F(CaseHeaderTest, FoldersKeepTheirDotsAndShowOnlyTheirName) {
    CaseHeader row;
    // With -1 the path is taken as a folder: ".cases" is not cut off as an extension and the
    // letters are not turned into capitals, unlike in the rows of cases.
    EXPECT_TRUE(row.Scan("/data/old.cases", -1));
    EXPECT_EQ(row.name, "old.cases");
    for (int c = 1; c < kCaseColumnCount; ++c)
        EXPECT_EQ(row.GetColumnText(c), "") << c;
}

TEST_F(CaseHeaderTest, BrowserListsFoldersFirstThenCasesInTheSortOrder) {
    // Folders used to be upper-cased and left in the order the system listed them.
    for (const char* folder : {"b.dir", "cherry", "Apple", ".hidden"})
        std::filesystem::create_directory(m_folder.Path() / folder);
    auto write = [&](const char* name, const char* date, int unit) {
        WriteBytes(m_folder.File(name), std::string("KYR_STANDARD_DATA_FILE_V98\r\nUNIT_ID ") +
                                            std::to_string(unit) + "\r\nDATE " + date +
                                            " 12:00:00\r\nEND\r\n");
    };
    // The dates run against the names: by date ZETA (2020) comes before ALPHA (2022), by name
    // after it, so the two sort columns cannot be mistaken for each other.
    write("zeta.DTG", "01/01/2020", 2001);
    write("Alpha.dtg", "01/01/2022", 3001);
    write("mid.DTG", "01/01/2021", 9001);  // unknown unit: sorts with the folders
    write("other.DTS", "01/01/2019", 2001);

    CaseBrowser browser;
    browser.SetFolder(m_folder.Path().string() + "/");
    browser.Scan(".DTG", 0);
    auto names = [&] {
        std::string joined;
        for (const CaseHeader& row : browser.Rows())
            joined += row.name + " ";
        return joined;
    };
    // Folders by name, then unknown units, then the rest by date; the hidden folder and the soil
    // case are not listed.
    EXPECT_EQ(names(), "Apple b.dir cherry MID ZETA ALPHA ");
    g_CaseSortColumn = 0;
    browser.Sort();
    EXPECT_EQ(names(), "Apple b.dir cherry MID ALPHA ZETA ");
    // Sorting again by the same column keeps the order; it does not flip to descending.
    browser.Sort();
    EXPECT_EQ(names(), "Apple b.dir cherry MID ALPHA ZETA ");

    ASSERT_TRUE(browser.EnterFolder(1));
    EXPECT_EQ(browser.SelectedDir(), m_folder.Path().string() + "/b.dir/");
    EXPECT_FALSE(browser.EnterFolder(5));  // a case row
    EXPECT_TRUE(browser.UpOneLevel());
    EXPECT_EQ(browser.Folder(), m_folder.Path().string());

    CaseBrowser root;
    root.SetFolder("/");
    EXPECT_EQ(root.SelectedDir(), "/");
    EXPECT_FALSE(root.UpOneLevel());
}

TEST_F(CaseHeaderTest, DriveIndexPicksTheLongestRootHoldingTheFolder) {
    const std::vector<DriveRoot> drives = {
        {"", "/"}, {"/home/u", "h"}, {"/home/u/datau", "d"}, {"/media/x", "m"}};
    CaseBrowser browser;
    browser.SetFolder("/home/u/datau/site1");
    EXPECT_EQ(browser.DriveIndex(drives), 2);
    // "/home/user2" begins with the letters of "/home/u" but does not lie inside it. Roots match
    // by whole path parts, so the folder falls to entry 0, the empty root.
    browser.SetFolder("/home/user2");
    EXPECT_EQ(browser.DriveIndex(drives), 0);
    browser.SetFolder("/media/x");
    EXPECT_EQ(browser.DriveIndex(drives), 3);
    EXPECT_EQ(ListDriveRoots().front().root, "");
}

TEST_F(CaseHeaderTest, ChangeDriveGoesOnlyToAnotherDriveOfTheList) {
    const std::vector<DriveRoot> drives = {{"", "/"}, {"/home/u", "h"}, {"/media/x", "m"}};
    CaseBrowser browser;
    browser.SetFolder("/home/u/site1");
    int current = 1;
    // Index 1 is the current drive already, and -1 and 3 lie outside the three entries. A refusal
    // must leave both the index and the folder as they were.
    for (const int index : {1, -1, 3}) {
        EXPECT_FALSE(browser.ChangeDrive(drives, index, current)) << index;
        EXPECT_EQ(current, 1) << index;
        EXPECT_EQ(browser.Folder(), "/home/u/site1") << index;
    }
    EXPECT_TRUE(browser.ChangeDrive(drives, 2, current));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(browser.SelectedDir(), "/media/x/");
    // Drive 0 has an empty root, which still has to give "/" as its folder.
    EXPECT_TRUE(browser.ChangeDrive(drives, 0, current));
    EXPECT_EQ(browser.SelectedDir(), "/");
}

}  // namespace
