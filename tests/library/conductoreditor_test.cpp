// The conductor library editor: the size table and the sort the picker shares, the record writer,
// the record and new-type forms, and the geometry formulas of the record form against independent
// references.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "forms/cxbutton.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "library/clbe.h"
#include "library/conductorfile.h"
#include "library/conductorformulas.h"
#include "tests/library/libraryforms.h"

namespace {

using ::testing::ElementsAre;

constexpr double kPi = 3.141592653589793;

// A header, the start line and three records; the areas sort as 4/0, DRAKE, AA by area.
const std::string kHeader =
    "Type: WIRE\r\n"
    "--------------Data Format------------------\r\n"
    "\r\n"
    "Start Data ---------------------------------\r\n";
const std::string kDrake =
    "DRAKE   0.1000  0.1100  0.2796  0.0000  907.00  795.000  1.1080\r\n"
    "     0   26/7  0.1749  31200  0  0.0000  0  5770.0\r\n"
    "            0.1360\r\n";
// Holds the values that stand for "not given": an ampacity of 9999 and a strength of 0.
const std::string kFourOught =
    "4/0     0.2639  0.2650  0.4972  0.1133  9999.00  211.600  0.5277\r\n"
    "     0   19  0.1055  0  0  0.0000  0  3381.9\r\n"
    "            9999.0000\r\n";
const std::string kAa =
    "AA      1.0000  1.0100  0.5000  0.1000  9999.00  1000.000  0.2500\r\n"
    "     0   7  0.1  0  0  0.0000  0  1\r\n"
    "            9999\r\n";
// This order fits neither sort. By area it becomes 4/0, DRAKE, AA (211.6, 795, 1000) and by name
// 4/0, AA, DRAKE, so each sort visibly has to move records.
const std::string kWire = kHeader + kDrake + kFourOught + kAa;

class ConductorEditor : public LibraryFormFixture {
protected:
    void SetUp() override {
        LibraryFormFixture::SetUp();
        WriteData("WIRE.con", kWire);
        lbe.sCondType = "wire";
        // The base frequency is a global that some tests change. It is kept here and put back in
        // TearDown, or later tests would compute at 50 or 35 Hz.
        m_frequency = g_BaseFrequency;
    }
    void TearDown() override {
        g_BaseFrequency = m_frequency;
        LibraryFormFixture::TearDown();
    }
    // Loads a record as the editor does before its form.
    void Load(const char* size) {
        lbe.sCondType = "WIRE";
        lbe.sCondSize = size;
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
        // whatever the fields hold.
        ASSERT_EQ(lbe.LoadConductorRecord(), 1) << size;
    }
    double m_frequency = 60.0;
};

// ---- The record writer ----

struct WriteCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    const char* size;  // sCondSize when writing
    // 1 replaces the record of that size, or appends it when the file has none; 0 removes it.
    int mode;
    double dc;  // the loaded DRAKE record is written with this DC resistance
    std::string expected;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its reports
// instead of the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

// The replacing format keeps three decimals of the area, the appending one two.
const std::string kDrakeReplaced =
    "DRAKE          0.1000   0.1200   0.2796   0.0000   907.00  795.000   1.1080\r\n"
    "     0           26/7   0.1749    31200        0   0.0000        0   5770.0\r\n"
    "               0.1360\r\n";
const std::string kDrakeAppendedAsNew =
    "NEW            0.1000   0.1200   0.2796   0.0000   907.00   795.00   1.1080\r\n"
    "     0           26/7   0.1749    31200        0   0.0000        0   5770.0\r\n"
    "               0.1360\r\n";

// The expected texts are whole files, so each case also proves that the header and the other
// records stay byte for byte as they were. Only the record that is written takes on the wider
// columns.
const WriteCase kWrites[] = {
    {"SaveReplacesTheRecordInPlace", "DRAKE", 1, 0.1, kHeader + kDrakeReplaced + kFourOught + kAa},
    {"SaveOfANewSizeAppendsIt", "new", 1, 0.1, kWire + kDrakeAppendedAsNew},
    {"DeleteRemovesOnlyItsThreeLines", "4/0", 0, 0.1, kHeader + kDrake + kAa},
    {"DeleteOfAMissingSizeChangesNothing", "NONE", 0, 0.1, kWire},
};

class RecordWriter : public ConductorEditor, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RecordWriter, RewritesTheTypeFile) {
    const WriteCase& c = GetParam();
    Load("DRAKE");
    lbe.dCondResistance = 0.12;
    // Set after the load, so that DRAKE's values are written under the size of the case; "new"
    // arrives in the file as NEW.
    lbe.sCondSize = c.size;
    ASSERT_EQ(lbe.WriteConductorRecord(c.mode), 1);
    EXPECT_EQ(ReadData("WIRE.con"), c.expected);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DataDir()), {}), 1)
        << "no work file is left beside the data file";
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordWriter, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConductorEditor, SizesStoredInLowerCaseAreReplacedNotDuplicated) {
    // A record typed in lower case was found by the editor's load (which compares upper-cased) but
    // not by its writer, which appended a second record that no look-up ever reached.
    WriteData("WIRE.con", kHeader + "drake   0.1  0.1  0.1  0.1  1  1  1\r\n 0 1 0 0 0 0 0 0\r\n 9999\r\n");
    Load("DRAKE");
    lbe.dCondDcResistance = 0.5;
    ASSERT_EQ(lbe.WriteConductorRecord(1), 1);
    const std::string text = ReadData("WIRE.con");
    EXPECT_EQ(text.find("drake"), std::string::npos);
    // Equal first and last positions rule out two records, and the look-up below rules out none at
    // all.
    EXPECT_EQ(text.find("DRAKE"), text.rfind("DRAKE")) << "one record\n" << text;
    double r, g, d, a, mu;
    // At a frequency of 0 the look-up gives the DC resistance, the value changed above.
    ASSERT_EQ(lbe.GetConductorData(0.0, "WIRE", "DRAKE", r, g, d, a, mu), 1);
    EXPECT_EQ(r, 0.5);
}

TEST_F(ConductorEditor, DamagedFilesAreReportedAndLeftAlone) {
    struct Damaged {
        const char* name;
        std::string text;
        // The end of the expected message: the number of tokens found on the offending line. "X 1
        // 2 3 4 5 6" gives 7 where eight are needed, and a blank line or the end of the file gives
        // 0.
        std::string narg;
    };
    const Damaged cases[] = {
        {"seven tokens on line 1", kHeader + "X 1 2 3 4 5 6\r\n 0 1 0 0 0 0 0 0\r\n 9999\r\n", "narg = 7"},
        {"line 2 short", kHeader + kDrake + "Y 1 2 3 4 5 6 7\r\n 0 1\r\n 9999\r\n", "narg = 2"},
        {"record cut by the end of the file", kHeader + kDrake + "Z 1 2 3 4 5 6 7\r\n", "narg = 0"},
        {"blank line after the records", kHeader + kDrake + "\r\n", "narg = 0"},
    };
    for (const Damaged& c : cases) {
        WriteData("WIRE.con", c.text);
        // Messages add up across the loop, so they are cleared for the count of one to hold in
        // each case.
        m_ui->Clear();
        lbe.sCondSize = "DRAKE";
        // In the last three cases DRAKE itself is sound and the damage follows it. The writer
        // therefore has to read the whole file before it may replace anything.
        EXPECT_EQ(lbe.WriteConductorRecord(0), 0) << c.name;
        EXPECT_EQ(ReadData("WIRE.con"), c.text) << c.name;
        ASSERT_EQ(MessageTexts().size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(MessageTexts()[0].rfind(
                      "Corrupted conductor data file " + m_root + "/APPS/LBE/datalib/WIRE.con\r\n", 0),
                  0u)
            << c.name;
        EXPECT_THAT(MessageTexts()[0], ::testing::EndsWith("\r\n" + c.narg)) << c.name;
    }
}

TEST_F(ConductorEditor, AFailedRewriteKeepsTheOldFile) {
    // A name as long as the folder allows leaves no room for the temporary's name: the rewrite
    // cannot be written, and the old file must stay whole.
    const std::string type(250, 'W');
    // 250 letters and ".con" make 254 characters, just within the usual limit of 255, so this file
    // can be created while a longer name beside it cannot.
    WriteData(type + ".con", kWire);
    lbe.sCondType = type;
    lbe.sCondSize = "DRAKE";
    EXPECT_EQ(lbe.WriteConductorRecord(0), 0);
    EXPECT_EQ(ReadData(type + ".con"), kWire);
    EXPECT_THAT(MessageTexts(), ElementsAre("Could not create File: " + DataDir() + type + ".con"));

    // Mode 1 appends a new size, but only to a type file that exists; it does not create one.
    lbe.sCondType = "MISSING";
    EXPECT_EQ(lbe.WriteConductorRecord(1), 0);
    EXPECT_EQ(MessageTexts().back(), "5 - Conductor Data File Not Found: " + DataDir() + "MISSING.con");
}

// ---- Sorting and the size table ----

TEST_F(ConductorEditor, SortByAreaKeepsHeaderAndRecordsTogether) {
    // 1 sorts by area and 0 by name. Areas compare as numbers: as text, "1000.000" would come
    // before "211.600" and put AA first.
    g_ConductorSortMode = 1;
    lbe.sCondType = "wire";
    lbe.SortConductorFile();
    EXPECT_EQ(lbe.sCondType, "WIRE");
    EXPECT_EQ(ReadData("WIRE.con"), kHeader + kFourOught + kDrake + kAa);
    g_ConductorSortMode = 0;
    lbe.SortConductorFile();
    EXPECT_EQ(ReadData("WIRE.con"), kHeader + kFourOught + kAa + kDrake) << "'4' < 'A' < 'D' byte-wise";
    EXPECT_TRUE(MessageTexts().empty());

    // The extra blank line makes the file damaged. The sort must then leave it as it is and not
    // drop what it could not read.
    const std::string damaged = kWire + "\r\n";
    WriteData("WIRE.con", damaged);
    lbe.SortConductorFile();
    EXPECT_EQ(ReadData("WIRE.con"), damaged);
    EXPECT_THAT(MessageTexts(), ElementsAre("Corrupted data file..."));
    lbe.sCondType = "NONE";
    lbe.SortConductorFile();
    EXPECT_EQ(MessageTexts().back(), "4 - Conductor Data File Not Found: " + DataDir() + "NONE.con");
}

// The rows of table 1 as "size|dc|area|diameter|strands|ampacity".
std::vector<std::string> SizeRows(const CxPinax& table) {
    std::vector<std::string> rows;
    for (int r = 0; r < table.m_rows; ++r) {
        // Each entry begins with the row head and a colon, as in
        // "1:DRAKE|0.1000|795.0|1.1080|26/7|907".
        std::string row = table.m_rowHeads[static_cast<std::size_t>(r)] + ":";
        for (int c = 0; c < table.m_columns; ++c) {
            if (c > 0)
                row += '|';
            row += table.GetCell(r, c);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ConductorEditor, LibraryFormListsTypesAndSizesAndSortsTheSelectedType) {
    // OTHER comes before WIRE, so the current type sits in row 1. A selection of 1 then differs
    // from a default of the first row.
    WriteData("OTHER.con", kHeader);
    lbe.sCondSize = "4/0";
    std::vector<std::string> before, after, heads;
    int selected = -1;
    Then([&](CxDialog& form) {
        CxPinax& types = *form.Table(0);
        CxPinax& sizes = *form.Table(1);
        EXPECT_EQ(types.GetCell(0, 0), "OTHER");
        EXPECT_EQ(types.GetSelection(), 1) << "the current type is selected";
        EXPECT_EQ(form.TextBox(0)->m_text, "DC Resistance at 25.0 ^0^C");
        heads = sizes.m_columnHeads;
        before = SizeRows(sizes);
        selected = sizes.GetSelection();
        // The handler is called directly, as a click would. It rewrites the data file and refills
        // the size table, so the rows are read once before and once after.
        form.Button(1)->m_onClick(&form, form.m_owner);  // sort by area
        after = SizeRows(sizes);
        // Closing with 2, the result used for Cancel, does not undo the sort: the file checked
        // below is already in its new order.
        return 2;
    });
    EXPECT_EQ(lbe.EditConductorLibrary(), 1);
    EXPECT_THAT(heads, ElementsAre("AWG", "DCRes\r\n(Ohms/Mile)", "Area\r\n(kcm)", "Diameter\r\n(Inches)",
                                   "Strands", "Ampacity\r\n(Amperes)"));
    EXPECT_THAT(before, ElementsAre("1:DRAKE|0.1000|795.0|1.1080|26/7|907", "2:4/0|0.2639|211.6|0.5277|19|",
                                    "3:AA|1.0000|1000.0|0.2500|7|"))
        << "an ampacity of 9999 is an empty cell";
    EXPECT_EQ(selected, 1) << "the current size is selected";
    EXPECT_THAT(after, ElementsAre("1:4/0|0.2639|211.6|0.5277|19|", "2:DRAKE|0.1000|795.0|1.1080|26/7|907",
                                   "3:AA|1.0000|1000.0|0.2500|7|"));
    EXPECT_EQ(g_ConductorSortMode, 1);
    EXPECT_EQ(ReadData("WIRE.con"), kHeader + kFourOught + kDrake + kAa);
}

TEST_F(ConductorEditor, SizeTableEndsAtAShortLine) {
    // The blank line has no tokens, so the listing stops there and AA behind it does not appear.
    WriteData("WIRE.con", kHeader + kDrake + "\r\n" + kAa);
    Then([&](CxDialog& form) {
        EXPECT_THAT(SizeRows(*form.Table(1)), ElementsAre("1:DRAKE|0.1000|795.0|1.1080|26/7|907"));
        return 2;
    });
    lbe.EditConductorLibrary();
    EXPECT_THAT(lbe.vSizeNames, ElementsAre("DRAKE"));
}

// ---- The record form ----

TEST_F(ConductorEditor, RecordFormScalesToTheBaseFrequencyAndBack) {
    g_BaseFrequency = 50.0;
    Load("DRAKE");
    std::vector<std::string> shown, labels;
    Then([&](CxDialog& form) {
        // Reads all fourteen boxes before anything is typed, so the texts are those the form
        // filled in from the record.
        for (int i = 0; i < 14; ++i)
            shown.push_back(form.EditBox(i)->GetText());
        for (int i : {0, 1, 3})
            labels.push_back(form.TextBox(i)->m_text);
        // Typed in lower case to show that the not-given mark is accepted in any case.
        form.EditBox(5)->SetText("n/a");
        return 1;
    });
    ASSERT_EQ(lbe.EditConductorRecord(), 1);
    EXPECT_THAT(labels,
                ElementsAre("WIRE", "DC Resistance at 25.0 ^0^C", "* Resistance and Reactances at 50.0 Hz"));
    const double m = 50.0 / 60.0;
    EXPECT_EQ(shown[0], "DRAKE");
    EXPECT_EQ(shown[2], "0.10833") << "0.1 + (0.11 - 0.1) * 5/6";
    EXPECT_EQ(shown[3], "0.23300") << "0.2796 * 5/6";
    EXPECT_EQ(shown[5], "907.0");
    EXPECT_EQ(shown[9], "26/7");
    EXPECT_EQ(shown[12], "31200.00");
    // The box holds five decimals, so some rounding comes back: 0.10833 returns as 0.1 + 0.00833 *
    // 6/5 = 0.109996. The 0.23300 below is exact in five decimals, hence its much tighter limit.
    EXPECT_NEAR(lbe.dCondResistance, 0.11, 1e-5 / m) << "entered back, the 60 Hz value";
    EXPECT_NEAR(lbe.dCondInductiveReactance, 0.2796, 1e-12);
    EXPECT_EQ(lbe.dCondAmpacity, 9999.0) << "N/A stores 9999";
    EXPECT_EQ(lbe.sCondSize, "DRAKE");

    // Still at 50 Hz. The capacitive reactance scales the other way from the inductive one, by 6/5
    // and not 5/6.
    Load("4/0");
    Then([&](CxDialog& form) {
        EXPECT_EQ(form.EditBox(5)->GetText(), "N/A") << "9999 shows as N/A";
        EXPECT_EQ(form.EditBox(11)->GetText(), "N/A");
        EXPECT_EQ(form.EditBox(12)->GetText(), "N/A") << "a strength of 0 is not given";
        // The outer blanks are dropped, the inner one becomes an underscore and the letters become
        // capitals. A blank left in the name would split it into two tokens in the file.
        form.EditBox(0)->SetText("  new size ");
        form.EditBox(9)->SetText("");
        return 1;
    });
    ASSERT_EQ(lbe.EditConductorRecord(), 1);
    EXPECT_EQ(lbe.sCondSize, "NEW_SIZE");
    EXPECT_EQ(lbe.dCondCapacitiveReactance, 0.1133) << "0.1133 * 6/5 shown, entered back";
    // N/A is stored back as 0 here, unlike the ampacity, whose mark is 9999.
    EXPECT_EQ(lbe.dCondUltimateStrength, 0.0);
    EXPECT_EQ(lbe.sCondStrands, "1") << "an empty stranding would leave line 2 short of its eight tokens";
}

TEST_F(ConductorEditor, RecordFormRefusesWhatCannotBeStored) {
    g_BaseFrequency = 35.0;
    Load("DRAKE");
    EXPECT_EQ(lbe.EditConductorRecord(), 0);
    // The frequency is checked before the form opens, so no script is queued for this call.
    EXPECT_TRUE(m_runner->shown.empty()) << "no form outside 40 to 70 Hz";
    EXPECT_THAT(MessageTexts(),
                ElementsAre("System Base Frequency is Out of Range\r\nAllowable Range is 40-70 Hz"));

    g_BaseFrequency = 60.0;
    Then([](CxDialog& form) {
        // Blanks alone trim to an empty name. The form is closed with OK, yet the record is
        // refused and the old size stays.
        form.EditBox(0)->SetText("   ");
        return 1;
    });
    EXPECT_EQ(lbe.EditConductorRecord(), 0) << "a record without a size name would damage the file";
    EXPECT_EQ(lbe.sCondSize, "DRAKE");
    EXPECT_EQ(lbe.EditConductorRecord(), 0) << "Cancel";
}

TEST_F(ConductorEditor, ComputeButtonsFollowTheGeometry) {
    g_BaseFrequency = 60.0;
    Load("DRAKE");
    std::string inductive, capacitive, area;
    Then([&](CxDialog& form) {
        form.EditBox(7)->SetText("1.0");  // outside diameter
        form.EditBox(8)->SetText("0.5");  // core diameter
        // The area is computed first, because the reactance expected below belongs to the new ring
        // and not to DRAKE's 795 kcmil. 1000 * (1.0^2 - 0.5^2) = 750.
        form.Button(4)->m_onClick(&form, form.m_owner);
        area = form.EditBox(6)->GetText();
        form.Button(2)->m_onClick(&form, form.m_owner);
        inductive = form.EditBox(3)->GetText();
        form.Button(3)->m_onClick(&form, form.m_owner);
        capacitive = form.EditBox(4)->GetText();
        return 2;
    });
    lbe.EditConductorRecord();
    // A circle of 1 inch is 1000 kcmil by the definition of the circular mil.
    EXPECT_EQ(area, "750.000");
    // The ring of 1 in and 0.5 in: its GMR closed form, and the reactance per decade 0.2796.
    const double a = 0.5, c = 0.25;
    // With a = 0.5 and c = 0.25 the three terms are -0.6931, -0.0770 and -0.0833, a GMR of about
    // 0.426 inch. That lies between the 0.389 of a solid wire and the 0.5 of a very thin tube.
    // Divided by 12 into feet, it gives a reactance of about 0.4054.
    const double lnGmr = std::log(a) - std::pow(c, 4) / std::pow(a * a - c * c, 2) * std::log(a / c) +
                         (3 * c * c - a * a) / (4 * (a * a - c * c));
    EXPECT_NEAR(std::stod(inductive), -0.2796 * std::log10(std::exp(lnGmr) / 12.0), 1e-6);
    // The radius of 0.5 inch is 1/24 foot, hence log10(24); the result is about 0.0943.
    EXPECT_NEAR(std::stod(capacitive), 4.1 / 60.0 * std::log10(24.0), 1e-7);
}

// ---- Types ----

TEST_F(ConductorEditor, NewTypesGetTheDocumentedHeaderOnce) {
    const auto typeIn = [&](const char* name, int result) {
        // Captures by value, because the script runs only when the form is shown, after typeIn has
        // returned and its arguments are gone.
        Then([=](CxDialog& form) {
            form.EditBox(0)->SetText(name);
            return result;
        });
    };
    typeIn("high voltage", 1);
    CxDialog dummy;
    EXPECT_EQ(lbe.AddConductorType(dummy), 1);
    EXPECT_EQ(lbe.sCondType, "HIGH_VOLTAGE");
    EXPECT_EQ(ReadData("HIGH_VOLTAGE.con"), library::ConductorFileHeader("HIGH_VOLTAGE"));
    // The line above compares with the function that builds the header; this one pins the start of
    // the text independently of it.
    EXPECT_EQ(ReadData("HIGH_VOLTAGE.con").rfind("Type: HIGH_VOLTAGE\r\n--------------Data Format", 0), 0u);

    // Another spelling of the same name: it normalises to HIGH_VOLTAGE, and the existing file must
    // not be overwritten by a fresh header.
    typeIn("High Voltage", 1);
    EXPECT_EQ(lbe.AddConductorType(dummy), 0);
    EXPECT_THAT(MessageTexts(), ElementsAre("Conductor type HIGH_VOLTAGE already exists"));

    typeIn("cancelled", 2);
    EXPECT_EQ(lbe.AddConductorType(dummy), 0);
    EXPECT_FALSE(DataExists("CANCELLED.con"));

    EXPECT_EQ(lbe.DeleteConductorFile("high_voltage"), 1) << "file names match in any case";
    EXPECT_FALSE(DataExists("HIGH_VOLTAGE.con"));
    // The file is already gone, so a second delete reports 0.
    EXPECT_EQ(lbe.DeleteConductorFile("HIGH_VOLTAGE"), 0);
}

TEST_F(ConductorEditor, LibraryButtonsAddEditAndDeleteSizes) {
    lbe.sCondSize = "DRAKE";
    std::vector<std::string> afterNew, afterDelete;
    std::string templateDc;
    Then([&](CxDialog& form) {
        // New size with DRAKE selected: DRAKE is the template, named NEW_SIZE.
        Then([&](CxDialog& record) {
            EXPECT_EQ(record.EditBox(0)->GetText(), "NEW_SIZE");
            templateDc = record.EditBox(1)->GetText();
            record.EditBox(0)->SetText("copy");
            return 1;
        });
        // The record form opens inside this call, so its script has to be queued before the button
        // is pressed. Both scripts run nested, the inner one to its end first.
        form.Button(6)->m_onClick(&form, form.m_owner);
        // The list is copied after each press, since the next one changes it. The new size stands
        // at the end, where the writer appends it.
        afterNew = lbe.vSizeNames;
        // Delete the selected size after the question (answered Yes).
        form.Table(1)->SelectRow(1);
        form.Button(7)->m_onClick(&form, form.m_owner);
        afterDelete = lbe.vSizeNames;
        // Edit without a selected size does nothing.
        form.Table(1)->SelectRow(-1);
        // With no row selected no further record form may open, which the count of two shown forms
        // below confirms.
        form.Button(5)->m_onClick(&form, form.m_owner);
        return 1;
    });
    lbe.EditConductorLibrary();
    EXPECT_EQ(templateDc, "0.10000");
    EXPECT_THAT(afterNew, ElementsAre("DRAKE", "4/0", "AA", "COPY"));
    EXPECT_THAT(afterDelete, ElementsAre("DRAKE", "AA", "COPY"));
    EXPECT_THAT(MessageTexts(), ElementsAre("Delete conductor 4/0 ?"));
    EXPECT_EQ(m_runner->shown.size(), 2u) << "library form and one record form";
}

// ---- Formulas against independent references ----

// Geometric mean radius of a uniform ring (outer radius a, inner c) by quadrature: the mean of
// ln|p - q| over two circles of radii r1, r2 is ln max(r1, r2), so ln GMR is the area-weighted mean
// of ln max(r1, r2).
double QuadratureGmr(double a, double c) {
    // 1500 steps in each radius make 2.25 million pairs, with each radius taken at the middle of
    // its step.
    const int n = 1500;
    const double h = (a - c) / n;
    double sum = 0.0, weight = 0.0;
    for (int i = 0; i < n; ++i) {
        const double r1 = c + (i + 0.5) * h;
        for (int j = 0; j < n; ++j) {
            const double r2 = c + (j + 0.5) * h;
            // A circle's share of the area grows with its radius, hence the weight r1 * r2. The
            // constant factors are left out because they cancel in sum / weight.
            sum += r1 * r2 * std::log(std::max(r1, r2));
            weight += r1 * r2;
        }
    }
    return std::exp(sum / weight);
}

TEST(ConductorGeometry, GmrOfSolidAndHollowConductors) {
    struct Case {
        const char* name;
        double radius;  // inches
        double innerRadius;
    };
    const Case cases[] = {
        {"solid", 0.5, 0.0}, {"thick tube", 0.5, 0.2}, {"pipe", 1.1875, 1.0335}, {"thin tube", 1.0, 0.95}};
    for (const Case& c : cases) {
        // Area in circular mils is the diameter squared, and d^2 = 4 r^2. The solid case gives
        // 1000 * 4 * 0.25 = 1000 kcmil.
        const double area = 1000.0 * 4.0 * (c.radius * c.radius - c.innerRadius * c.innerRadius);  // kcmil
        // A solid wire has the closed form r * e^(-1/4), so only the tubes need the quadrature.
        const double reference =
            c.innerRadius == 0.0 ? c.radius * std::exp(-0.25) : QuadratureGmr(c.radius, c.innerRadius);
        EXPECT_NEAR(ConductorGmrFeet(c.radius, area) * 12.0, reference, 2e-5 * reference) << c.name;
    }
    // The circle of radius 0.5 holds 1000 kcmil. With 2000 the inner radius squared would be
    // negative, so it counts as 0.
    EXPECT_NEAR(ConductorGmrFeet(0.5, 2000.0), 0.5 * std::exp(-0.25) / 12.0, 1e-15)
        << "an area beyond the circle is a solid wire";
}

TEST(ConductorGeometry, AreaAndCoreDiameterAreCircularMils) {
    EXPECT_NEAR(AnnulusAreaKcmil(1.0, 0.0), 1000.0, 1e-9) << "a 1 inch circle is a million circular mils";
    EXPECT_NEAR(AnnulusAreaKcmil(2.0, 1.0), 3000.0, 1e-9);
    CLbe lbe;
    lbe.dCondDiameter = 1.2;
    // The area comes to 1280 kcmil, and the core diameter is sqrt(1.2^2 - 1.28) = sqrt(0.16) =
    // 0.4.
    lbe.dCondAreaKcm = 1000.0 * (1.2 * 1.2 - 0.4 * 0.4);
    EXPECT_NEAR(lbe.CoreDiameter(), 0.4, 1e-9) << "the part the area does not fill";
    lbe.dCondAreaKcm = 1440.0;
    EXPECT_EQ(lbe.CoreDiameter(), 0.0) << "the area fills the circle";
    // 1.44 - 5 is negative: the method must give 0 and not the NaN of its square root.
    lbe.dCondAreaKcm = 5000.0;
    EXPECT_EQ(lbe.CoreDiameter(), 0.0) << "or more";
}

// ---- Form contracts ----

TEST(ConductorLibraryForms, KeepTheirContracts) {
    using forms::ItemKind;
    // These numbers are shared with the scripts above: button 1 sorts by area, 5 edits, 6 adds and
    // 7 deletes a size. Moving an item in the form file breaks both.
    forms::testing::FormContract library("APPS/LBE/lbe_005.DFE");
    library.Has(ItemKind::Table, 0, "conductor types")
        .Has(ItemKind::Table, 1, "sizes of the selected type")
        .Has(ItemKind::TextBox, 0, "DC resistance heading")
        .HasRange(ItemKind::Button, 0, 1, "sort by name, by area")
        .Type(CxButton::kPush)
        .HasRange(ItemKind::Button, 3, 7, "new type, delete type, edit, new and delete size")
        .Type(CxButton::kPush)
        .HasOkButton();
    EXPECT_EQ(library.Check(), "");

    forms::testing::FormContract record("APPS/LBE/lbe_006.DFE");
    // Boxes 0 to 13 are the fourteen that the scaling test reads.
    record.HasRange(ItemKind::EditBox, 0, 13, "record values")
        .HasRange(ItemKind::TextBox, 0, 13, "type, headings and units")
        .HasRange(ItemKind::Button, 2, 4, "compute reactances and area")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(record.Check(), "");

    forms::testing::FormContract newType("APPS/LBE/lbe_007.DFE");
    newType.Has(ItemKind::EditBox, 0, "type name").HasOkButton().HasCancelButton();
    EXPECT_EQ(newType.Check(), "");
}

}  // namespace
