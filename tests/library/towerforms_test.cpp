// The tower library's forms: the rewrite of the library on save and delete, the picker's filters,
// the library window, the editor's tables, and the drawing of a tower through a recording context.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "forms/cxbutton.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "library/clbe.h"
#include "library/towerkinds.h"
#include "platform/testing/recordingdc.h"
#include "tests/library/libraryforms.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Exercises the tower library of CLbe through its file rewrites, its picker, library window and
// editor, and its drawing. The fixture writes three towers to a temporary data folder before each
// test. Form tests queue steps with Then before the call that opens the form; each modal run takes
// the front step, which sets controls, calls their handlers directly and returns 1 for OK or 2 for
// Cancel. The outcome is then read from the file's bytes, the recorded messages, the fields of lbe
// or the calls kept by the recording context.
const std::string kSeparator = "!--------------------------------------------------------------------\r\n";
// Four phases in twin bundles; three phases and a ground wire; six phases in bundles of four.
const std::string kQuadTwin =
    "NAME QUAD-TWIN\r\nTITLE Four phases, twin bundles\r\nBUNDLE_INFO 1 2 18.0000\r\nSTRUCTURE 3\r\n"
    "BUS_NAME_A -20.0000 60.0000 1\r\nBUS_NAME_B -7.0000 60.0000 1\r\nBUS_NAME_C 7.0000 60.0000 1\r\n"
    "BUS_NAME_A 20.0000 60.0000 1\r\nENDT\r\n";
// The ground wire is the fourth conductor, so it has index 3 in the editor's table and in
// vTowerConductors. No other tower in the library has a BUS_NAME_G line.
const std::string kSingle =
    "NAME SINGLE\r\nTITLE Single pole\r\nBUNDLE_INFO 1 1 0.0000\r\nSTRUCTURE 2\r\n"
    "BUS_NAME_A -5.0000 40.0000 1\r\nBUS_NAME_B 5.0000 40.0000 1\r\nBUS_NAME_C 0.0000 46.0000 1\r\n"
    "BUS_NAME_G 0.0000 52.0000 1\r\nENDT\r\n";
const std::string kSixQuad =
    "NAME SIX-QUAD\r\nTITLE Six phases, quad bundles\r\nBUNDLE_INFO 1 4 18.0000 2 4 18.0000\r\nSTRUCTURE "
    "4\r\n"
    "BUS_NAME_A -15.0000 80.0000 1\r\nBUS_NAME_B -16.0000 100.0000 1\r\nBUS_NAME_C -15.0000 120.0000 1\r\n"
    "BUS_NAME_A 15.0000 80.0000 2\r\nBUS_NAME_B 16.0000 100.0000 2\r\nBUS_NAME_C 15.0000 120.0000 2\r\n"
    "ENDT\r\n";
// The order matters: tests select SINGLE as row 1 and count on SIX-QUAD being the last record
// read.
const std::string kLibrary = kQuadTwin + kSeparator + kSingle + kSeparator + kSixQuad + kSeparator;

class TowerForms : public LibraryFormFixture {
protected:
    void SetUp() override {
        LibraryFormFixture::SetUp();
        WriteData("tower.twr", kLibrary);
        m_english = g_LibraryEnglishUnits;
        m_developer = g_DeveloperTree;
    }
    void TearDown() override {
        // Both globals outlive the test. Without this, the metric test and the developer layout
        // test would change the results of later ones.
        g_LibraryEnglishUnits = m_english;
        g_DeveloperTree = m_developer;
        LibraryFormFixture::TearDown();
    }
    // The record as the writer writes it, for the current tower.
    std::string Written() {
        char* buffer = nullptr;
        std::size_t size = 0;
        // The writer wants a FILE*, so a stream in memory catches its exact bytes for comparison
        // with the library file.
        std::FILE* out = open_memstream(&buffer, &size);
        lbe.WriteTowerData(out);
        std::fclose(out);
        // buffer and size are only settled once the stream is closed, so the text is copied after
        // fclose. The buffer then belongs to the caller, who has to free it.
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }
    std::vector<std::string> TableNames(const CxPinax& table) {
        std::vector<std::string> names;
        for (int r = 0; r < table.m_rows; ++r)
            names.push_back(table.GetCell(r, 0));
        return names;
    }
    int m_english = 1;
    int m_developer = 0;
};

// ---- Saving and deleting ----

TEST_F(TowerForms, SavingANewTowerAppendsItUnderItsCleanName) {
    // Loading SINGLE fills the fields; giving them another name afterwards makes the save add a
    // new tower with the same data.
    lbe.sTowerName = "SINGLE";
    ASSERT_EQ(lbe.LoadTower(0), 1);
    lbe.sTowerName = " my tower ";
    ASSERT_EQ(lbe.SaveTowerLibrary(1), 1);
    // Outer spaces are trimmed, the inner one becomes an underscore and letters are raised to
    // capitals: " my tower " is stored as MY_TOWER.
    EXPECT_EQ(lbe.sTowerName, "MY_TOWER");
    // Written() runs after the save, so it already carries the corrected name. The old bytes must
    // stand unchanged before the new record and its separator.
    EXPECT_EQ(ReadData("tower.twr"), kLibrary + Written() + kSeparator);
    EXPECT_EQ(lbe.TowerCacheSize(), 0) << "the cache is emptied";
    EXPECT_TRUE(MessageTexts().empty());
    lbe.sTowerName = "";
    EXPECT_EQ(lbe.SaveTowerLibrary(1), 0) << "an empty name saves nothing";
}

TEST_F(TowerForms, SavingAnExistingTowerReplacesItInPlace) {
    lbe.sTowerName = "SINGLE";
    ASSERT_EQ(lbe.LoadTower(0), 1);
    lbe.sTowerTitle = "Renamed title";
    // SINGLE has structure 2 in the file, so both the title and this number differ from the stored
    // record and show that it was really replaced.
    lbe.iTowerStructure = 5;
    ASSERT_EQ(lbe.SaveTowerLibrary(1), 1);
    EXPECT_EQ(ReadData("tower.twr"), kQuadTwin + kSeparator + Written() + kSeparator + kSixQuad + kSeparator)
        << "the separator after it stays";
}

TEST_F(TowerForms, DeletingATowerRemovesItsRecord) {
    // The lower-case name must still find the record NAME SINGLE.
    lbe.sTowerName = "single";
    ASSERT_EQ(lbe.SaveTowerLibrary(0), 1);
    // Only the lines from NAME to ENDT go. The separators before and after the record both stay,
    // so two now stand in a row.
    EXPECT_EQ(ReadData("tower.twr"), kQuadTwin + kSeparator + kSeparator + kSixQuad + kSeparator);
    EXPECT_EQ(lbe.SaveTowerLibrary(0), 1) << "a name not in the library leaves it as it is";
    EXPECT_EQ(ReadData("tower.twr"), kQuadTwin + kSeparator + kSeparator + kSixQuad + kSeparator);
}

TEST_F(TowerForms, ARecordWithoutEndtNeverTakesTheRestOfTheLibraryWithIt) {
    // Replacing or deleting a record that lacks its ENDT dropped every line after its NAME line,
    // the towers that followed it included. The record ends where the next one begins.
    const std::string broken = "NAME BROKEN\r\nSTRUCTURE 2\r\nBUS_NAME_A 0 30 1\r\n";
    // No separator stands between BROKEN and SINGLE, so the next NAME line is the only sign that
    // the record is over.
    WriteData("tower.twr", kQuadTwin + kSeparator + broken + kSingle + kSeparator + kSixQuad);
    lbe.sTowerName = "BROKEN";
    ASSERT_EQ(lbe.SaveTowerLibrary(0), 1);
    EXPECT_EQ(ReadData("tower.twr"), kQuadTwin + kSeparator + kSingle + kSeparator + kSixQuad);
    EXPECT_THAT(MessageTexts(), ElementsAre("Keyword ENDT not found..."));

    WriteData("tower.twr", kQuadTwin + kSeparator + broken);
    ASSERT_EQ(lbe.SaveTowerLibrary(0), 1);
    EXPECT_EQ(ReadData("tower.twr"), kQuadTwin + kSeparator)
        << "at the end of the file the record ends there";
}

TEST_F(TowerForms, AFailedSaveLeavesTheLibraryAsItWas) {
    // A file name as long as the folder allows leaves no room for the temporary's name.
    const std::string name = DataDir() + std::string(246, 't') + ".twr";
    // The name has 250 characters. Where 255 are allowed this file can be created, but a temporary
    // name more than five characters longer cannot.
    WriteFile(name, kLibrary);
    lbe.sTowerLibraryFile = name;
    lbe.sTowerName = "SINGLE";
    EXPECT_EQ(lbe.SaveTowerLibrary(0), 0);
    EXPECT_EQ(ReadData(std::string(246, 't') + ".twr"), kLibrary);
    ASSERT_EQ(MessageTexts().size(), 1u);
    // The message names the library file itself and not the temporary that could not be made.
    EXPECT_EQ(MessageTexts()[0], "Could not create " + name);

    lbe.sTowerLibraryFile = DataDir() + "missing.twr";
    EXPECT_EQ(lbe.SaveTowerLibrary(1), 0);
    // The earlier failure is still on record, so only the last message is looked at. Saving does
    // not create a library that is missing.
    EXPECT_EQ(MessageTexts().back(), "Could not open " + DataDir() + "missing.twr");
    EXPECT_FALSE(DataExists("missing.twr"));
}

TEST_F(TowerForms, DeveloperLayoutCopiesTheLibraryToTheInstallationFile) {
    g_DeveloperTree = 1;
    lbe.sTowerName = "SINGLE";
    ASSERT_EQ(lbe.SaveTowerLibrary(0), 1);
    // With the flag set, the rewritten library is also copied to sInstTowerLibraryFile, which the
    // form fixture points at a second file in the same folder.
    EXPECT_EQ(ReadData("inst_tower.twr"), ReadData("tower.twr"));
}

// ---- The library window and the editor ----

TEST_F(TowerForms, LibraryWindowDeletesTheSelectedTower) {
    std::vector<std::string> names;
    int selected = 0;
    Then([&](CxDialog& form) {
        EXPECT_EQ(form.m_caption, "Tower Library");
        form.Table(0)->SelectRow(1);
        // The step calls the select handler itself; it is what puts the row's name into
        // sTowerName, which the delete button then uses.
        form.Table(0)->m_onSelect(&form, form.m_owner);
        EXPECT_EQ(lbe.sTowerName, "SINGLE");
        // Button 1 deletes and button 0 edits. The question it asks is recorded and the deletion
        // goes ahead, so the table is read again while the window is still open.
        form.Button(1)->m_onClick(&form, form.m_owner);
        names = TableNames(*form.Table(0));
        selected = form.Table(0)->GetSelection();
        return 1;
    });
    EXPECT_EQ(lbe.ShowTowerLibrary(), 1);
    EXPECT_THAT(MessageTexts(), ElementsAre("Delete tower configuration SINGLE ?"));
    EXPECT_THAT(names, ElementsAre("QUAD-TWIN", "SIX-QUAD"));
    // No row stays selected after a delete, rather than the selection moving on to SIX-QUAD.
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(lbe.sTowerName, "") << "the deleted name matches no row";
}

TEST_F(TowerForms, EditorChangesAreSavedAndAnUnknownKindIsWrittenAsUndefined) {
    lbe.sTowerName = "SINGLE";
    std::vector<std::string> units, firstRow, bundleRow;
    Then([&](CxDialog& library) {
        // Queued while the library window's own step is running. That step has already left the
        // queue, so the editor opened by button 0 below takes this one.
        Then([&](CxDialog& editor) {
            for (int i = 0; i < 3; ++i)
                units.push_back(editor.TextBox(i)->m_text);
            EXPECT_EQ(editor.EditBox(0)->GetText(), "SINGLE");
            CxEditTable& conductors = *editor.EditTable(0);
            // The table has a row for each conductor allowed, not for each one present; rows after
            // the last conductor are blank.
            EXPECT_EQ(conductors.m_rows, MAX_TWR_COND);
            // The file line "BUS_NAME_A -5.0000 40.0000 1" reads across as A, 1, -5.000, 40.000:
            // its last number moves to the second column and the positions show three decimals.
            for (int c = 0; c < 4; ++c)
                firstRow.push_back(conductors.GetCell(0, c));
            for (int c = 0; c < 3; ++c)
                bundleRow.push_back(editor.EditTable(1)->GetCell(0, c));
            conductors.SetCell(3, 0, "GD");  // the ground wire becomes a kind no look-up yields
            // Setting a cell from the step is followed by a direct call of the change handler,
            // which carries the table's content into the tower.
            conductors.m_onCellChange(&editor, editor.m_owner);
            editor.EditBox(1)->SetText("Edited");
            editor.EditBox(1)->m_onChange(&editor, editor.m_owner);
            // The list holds buttons 4 to 9 for structures 0 to 5, so index 4 picks button 8. That
            // is why the click handler of button 8 is called next.
            editor.SetRadioSelection({4, 5, 6, 7, 8, 9}, 4);  // structure 4
            editor.Button(8)->m_onClick(&editor, editor.m_owner);
            return 1;
        });
        library.Button(0)->m_onClick(&library, library.m_owner);
        return 1;
    });
    lbe.ShowTowerLibrary();
    EXPECT_THAT(units, ElementsAre("feet", "feet", "inches"));
    EXPECT_THAT(firstRow, ElementsAre("A", "1", "-5.000", "40.000"));
    EXPECT_THAT(bundleRow, ElementsAre("1", "1", "0.000"));
    const std::string text = ReadData("tower.twr");
    EXPECT_THAT(text, HasSubstr("NAME SINGLE\r\nTITLE Edited\r\nBUNDLE_INFO 1 1 0.0000\r\nSTRUCTURE 4\r\n"));
    // Only the kind is lost; the ground wire's position and number are written as they were.
    EXPECT_THAT(text, HasSubstr("UNDEFINED 0.0000 52.0000 1\r\n"));
    lbe.sTowerName = "SINGLE";
    // Reading the record back from the file shows that the word UNDEFINED is accepted there and
    // the conductor keeps its place in the list.
    ASSERT_EQ(lbe.ReadTowerByName(0), 1);
    EXPECT_EQ(lbe.vTowerConductors[3].iKind, TOWER_KIND_UNDEFINED) << "read back as kind 0";
}

TEST_F(TowerForms, CancelledEditsAreNotShownAsTheTower) {
    lbe.sTowerName = "SINGLE";
    Then([&](CxDialog& library) {
        Then([&](CxDialog& editor) {
            editor.EditBox(1)->SetText("Abandoned");
            editor.EditBox(1)->m_onChange(&editor, editor.m_owner);
            // Cancels the editor only. The library window below still closes with OK, so the
            // abandoned title must not survive by that way either.
            return 2;
        });
        EXPECT_EQ(lbe.EditSelectedTower(library), 0);
        return 1;
    });
    lbe.ShowTowerLibrary();
    platform::testing::RecordingDc dc;
    lbe.sTowerName = "SINGLE";
    // The tower is named again and drawn. Its title has to come from the stored record, although
    // the change handler had already run with "Abandoned".
    lbe.DrawTower(dc, 0, 0, 400, 400);
    EXPECT_EQ(lbe.sTowerTitle, "Single pole");
    EXPECT_THAT(dc.Forms("TextOut"), ::testing::Contains(HasSubstr("\"Single pole\"")));
    EXPECT_EQ(ReadData("tower.twr"), kLibrary);
}

TEST_F(TowerForms, EditorTablesInsertDeleteAndConvertMetricValues) {
    g_LibraryEnglishUnits = 0;
    lbe.sTowerName = "SINGLE";
    ASSERT_EQ(lbe.LoadTower(0), 1);
    Then([&](CxDialog& editor) {
        EXPECT_EQ(editor.TextBox(0)->m_text, "meters");
        EXPECT_EQ(editor.TextBox(2)->m_text, "mm");
        CxEditTable& conductors = *editor.EditTable(0);
        // The file holds feet and the table shows metres: -5 * 0.3048 = -1.524.
        EXPECT_EQ(conductors.GetCell(0, 2), "-1.524") << "-5 ft";
        conductors.SetCell(0, 3, "10");
        conductors.m_onCellChange(&editor, editor.m_owner);
        // The tower itself stays in feet whatever the display unit, so 10 m typed into the table
        // is kept as about 32.808 ft.
        EXPECT_NEAR(lbe.vTowerConductors[0].dY, 10 * 3.28083989501312, 1e-12);

        // A block of one cell in row 1, conductor B, is what the insert and delete buttons take as
        // the selected row.
        conductors.m_blockFirstRow = conductors.m_blockLastRow = 1;
        conductors.m_blockFirstColumn = conductors.m_blockLastColumn = 0;
        editor.Button(2)->m_onClick(&editor, editor.m_owner);  // insert: B stands twice
        // Inserting repeats the selected row: four conductors become five, in the order A, B, B,
        // C, G.
        EXPECT_EQ(lbe.vTowerConductors.size(), 5u);
        EXPECT_EQ(conductors.GetCell(1, 0), "B");
        EXPECT_EQ(conductors.GetCell(2, 0), "B");
        EXPECT_EQ(conductors.GetCell(3, 0), "C");
        editor.Button(3)->m_onClick(&editor, editor.m_owner);  // delete the selected row
        EXPECT_EQ(lbe.vTowerConductors.size(), 4u);
        // The ground wire has moved back up to row 3, so row 4 must have been blanked and not left
        // with its old text.
        EXPECT_EQ(conductors.GetCell(4, 0), "");

        // Each click must add a conductor or this loop would not end. Once the limit is reached,
        // one more click has to be refused with a message.
        while (lbe.vTowerConductors.size() < MAX_TWR_COND)
            editor.Button(2)->m_onClick(&editor, editor.m_owner);
        editor.Button(2)->m_onClick(&editor, editor.m_owner);
        return 2;
    });
    lbe.EditTower();
    EXPECT_THAT(MessageTexts(), ElementsAre("Too many conductors..."));
    // EditTower is called directly here, and its Cancel leaves the edited rows in lbe, so the
    // count can still be checked.
    EXPECT_EQ(lbe.vTowerConductors.size(), static_cast<std::size_t>(MAX_TWR_COND));
}

// ---- The picker ----

TEST_F(TowerForms, PickerFiltersByPhasesAndSubConductors) {
    lbe.sTowerName = "SIX-QUAD";
    std::vector<std::string> all, filtered, grounds;
    std::string caption;
    Then([&](CxDialog& form) {
        all = TableNames(*form.Table(0));
        // Index 4 of this group is button 12. Both groups are set before its handler is called, so
        // one run of the filter applies the two choices together.
        form.SetRadioSelection({8, 9, 10, 11, 12}, 4);  // four phases or more
        form.SetRadioSelection({18, 19, 20, 21}, 2);    // two sub-conductors
        form.Button(12)->m_onClick(&form, form.m_owner);
        // SINGLE drops out with its three phases, and SIX-QUAD with four sub-conductors in place
        // of two. QUAD-TWIN has four phases in twin bundles and stays.
        filtered = TableNames(*form.Table(0));
        // Index 0 lifts both filters again, so the next result depends on the ground count alone.
        form.SetRadioSelection({8, 9, 10, 11, 12}, 0);
        form.SetRadioSelection({18, 19, 20, 21}, 0);
        // One push button switches the count between neutrals and grounds and shows the current
        // choice as its caption.
        form.Button(13)->m_onClick(&form, form.m_owner);  // count grounds
        caption = form.Button(13)->m_caption;
        // Index 2 of this group is button 16, whose handler runs the filter next.
        form.SetRadioSelection({14, 15, 16, 17}, 2);  // exactly one
        form.Button(16)->m_onClick(&form, form.m_owner);
        grounds = TableNames(*form.Table(0));
        return 2;
    });
    EXPECT_EQ(lbe.SelectTower(), 0);
    EXPECT_THAT(all, ElementsAre("QUAD-TWIN", "SINGLE", "SIX-QUAD"))
        << "the full list until a filter changes";
    EXPECT_THAT(filtered, ElementsAre("QUAD-TWIN"));
    EXPECT_EQ(caption, "Grounds");
    EXPECT_THAT(grounds, ElementsAre("SINGLE"));
    EXPECT_EQ(lbe.sTowerName, "SIX-QUAD") << "Cancel restores the tower named before";
    EXPECT_EQ(g_TowerFilters.iNeutralsOrGrounds, 2) << "filters are kept for the next opening";
    // The choice at index 2 is kept as class 1, so the stored value is not the button's index.
    EXPECT_EQ(g_TowerFilters.iGroundClass, 1);
}

TEST_F(TowerForms, PickerShowsTheChosenTowerNotTheLastOneFiltered) {
    // The filter reads every record into the current tower to judge it; the tower shown next must
    // be the chosen one, read again, and not the last record judged.
    lbe.sTowerName = "QUAD-TWIN";
    std::string drawnTitle;
    Then([&](CxDialog& form) {
        // Clicking the first structure choice runs the filter over all records, the last of them
        // SIX-QUAD. A drawing made from what that left behind would carry the wrong title.
        form.Button(2)->m_onClick(&form, form.m_owner);  // structure: any
        platform::testing::RecordingDc dc;
        // The paint handler is called directly with a recording context, as nothing in the test
        // repaints the form.
        form.DrawBox(0)->m_onPaint(&dc, &form, form.m_owner, 0, 0, 500, 500);
        drawnTitle = lbe.sTowerTitle;
        return 1;
    });
    EXPECT_EQ(lbe.SelectTower(), 1);
    EXPECT_EQ(lbe.sTowerName, "QUAD-TWIN");
    EXPECT_EQ(drawnTitle, "Four phases, twin bundles");
}

// ---- Drawing ----

TEST_F(TowerForms, DrawingShowsConductorsLabelsGroundAndTitle) {
    lbe.sTowerName = "QUAD-TWIN";
    platform::testing::RecordingDc dc;
    lbe.DrawTower(dc, 0, 0, 600, 1000);
    const auto texts = dc.Forms("TextOut");
    // The heights in the file give 60 ft, and 40 ft is the distance between the outer conductors
    // at -20 and 20.
    for (const char* label :
         {"\"A1\"", "\"B1\"", "\"C1\"", "\"Four phases, twin bundles\"", "\"60.0 ft\"", "\"40.0 ft\""})
        EXPECT_THAT(texts, ::testing::Contains(HasSubstr(label))) << label;
    EXPECT_THAT(dc.Forms("SelectFont"), ::testing::Contains(HasSubstr(",36,"))) << "18 t pixels with t = 2";
    // Each sub-conductor is one ellipse: four phases with two each make eight.
    EXPECT_EQ(dc.Forms("Ellipse").size(), 8u) << "four twin bundles";
    // The title is written last, in red.
    const auto calls = dc.Forms();
    const auto title = std::find_if(calls.begin(), calls.end(), [](const std::string& f) {
        return f.find("Four phases") != std::string::npos;
    });
    ASSERT_NE(title, calls.end());
    // The search stops at the title's call and returns it when nothing is found, so this proves
    // the colour was set before the title. Red is the low byte of the value, here 0xC8.
    EXPECT_NE(std::find(calls.begin(), title, "SetTextColor(0x0000C8)"), title);

    platform::testing::RecordingDc plain;
    lbe.DrawTowerPlain(plain, 0, 0, 600, 1000);
    for (const auto& call : plain.Calls())
        EXPECT_TRUE(call.name != "TextOut" || call.text.empty())
            << "the plain drawing has no texts: " << call.form;
    // Guards the loop above, which would also pass if the plain drawing were empty.
    EXPECT_FALSE(plain.Forms("LineTo").empty());

    platform::testing::RecordingDc none;
    // With no tower named, not a single call may reach the context.
    lbe.sTowerName.clear();
    lbe.DrawTower(none, 0, 0, 600, 1000);
    EXPECT_TRUE(none.Calls().empty());
}

TEST_F(TowerForms, StructureOneDrawsTheOutlineOfTheFile) {
    WriteData("tower.twr",
              "NAME OUTLINED\r\nSTRUCTURE 1\r\nBUS_NAME_A -4 35 1\r\nBUS_NAME_B 4 35 1\r\n"
              "POLY 0 0 0 37\r\nPOLY -4.5 35 0 36 4.5 35\r\nENDT\r\n");
    lbe.sTowerName = "OUTLINED";
    platform::testing::RecordingDc dc;
    lbe.DrawTower(dc, 0, 0, 500, 500);
    const auto polylines = dc.Forms("Polyline");
    // Each POLY line becomes one polyline, in file order. Its numbers are pairs of x and y, so the
    // first line holds two points and the second three.
    ASSERT_EQ(polylines.size(), 2u);
    // A point has a comma inside it and another parts it from the next, so n points give 2n - 1
    // commas: 3 for two points, 5 for three.
    EXPECT_EQ(std::count(polylines[0].begin(), polylines[0].end(), ','), 3) << "two points";
    EXPECT_EQ(std::count(polylines[1].begin(), polylines[1].end(), ','), 5) << "three points";
}

// ---- Contracts ----

TEST(TowerLibraryForms, KeepTheirContracts) {
    using forms::ItemKind;
    // The contracts check the form files themselves, without the fixture or a running form. They
    // pin the control numbers and types that the code and the steps above address by index.
    forms::testing::FormContract picker("APPS/LBE/lbe_003.DFE");
    picker.Has(ItemKind::Table, 0, "tower names").Has(ItemKind::DrawBox, 0, "tower drawing");
    // Four groups of radio buttons, each opened by a button of its own type that marks where the
    // group begins. Button 13 lies between two groups and is a push button, so it is checked
    // separately.
    for (const auto& [first, last] :
         {std::pair{2, 7}, std::pair{8, 12}, std::pair{14, 17}, std::pair{18, 21}}) {
        picker.Has(ItemKind::Button, first, "first filter choice").Type(CxButton::kRadioFirst);
        picker.HasRange(ItemKind::Button, first + 1, last, "filter choices").Type(CxButton::kRadio);
    }
    picker.Has(ItemKind::Button, 13, "neutrals or grounds")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    // An empty result means that the form file meets everything listed; otherwise the returned
    // text appears in the failure.
    EXPECT_EQ(picker.Check(), "");

    forms::testing::FormContract library("APPS/LBE/lbe_008.DFE");
    library.Has(ItemKind::Table, 0, "tower names")
        .Has(ItemKind::DrawBox, 0, "tower drawing")
        .HasRange(ItemKind::Button, 0, 1, "edit, delete")
        .Type(CxButton::kPush)
        .HasOkButton();
    EXPECT_EQ(library.Check(), "");

    // Structures 0 to 5 sit on buttons 4 to 9, an offset of four that the editor test relies on
    // when it picks structure 4 through button 8.
    forms::testing::FormContract editor("APPS/LBE/LBE_009.DFE");
    editor.HasRange(ItemKind::TextBox, 0, 2, "length and spacing units")
        .HasRange(ItemKind::EditBox, 0, 1, "name and title")
        .HasRange(ItemKind::EditGrid, 0, 1, "conductors and bundles")
        .HasRange(ItemKind::Button, 2, 3, "insert and delete conductor")
        .Type(CxButton::kPush)
        .Has(ItemKind::Button, 4, "structure 0")
        .Type(CxButton::kRadioFirst)
        .HasRange(ItemKind::Button, 5, 9, "structures 1 to 5")
        .Type(CxButton::kRadio)
        .Has(ItemKind::DrawBox, 0, "tower drawing")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(editor.Check(), "");
}

}  // namespace
