/*
 * Pins the static command tables of the application: the menus by resource number, the toolbars,
 * the prompt and tooltip strings, the accelerators and the choice of toolbars for a view. The
 * tests look up an entry by its number and compare it with literal ids, so adding, removing or
 * moving a command in a table means changing the expected list here as well. The tables share
 * command ids, and the menus share one Library popup, whose contents are spelled out once for the
 * frame menu and compared with that copy elsewhere. Unknown numbers are looked up too, to fix what
 * the caller gets back.
 */
#include "app/commandtables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/commandids.h"
#include "app/toolbarids.h"

namespace {

// Reduces a popup to its ids in menu order. The entries with id 0 that stand between groups are
// kept, so a comparison also fixes where the groups divide.
std::vector<int> Ids(const MenuPopup& popup) {
    std::vector<int> ids;
    for (const MenuItem& item : popup.items)
        ids.push_back(item.id);
    return ids;
}

TEST(CommandTables, FrameMenuWithoutACase) {
    // Beside the menu the system gives: the default case dialog next to New Study Case, Open Extra,
    // the USB converter check after Reset USB, and the Library menu of the data library's forms,
    // which no command reached before.
    const auto& menu = MenuOf(kMenuFrame);
    // Stops the test on a wrong count, because the popups are read by index below.
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_STREQ(menu[0].title, "&File");
    EXPECT_EQ(Ids(menu[0]), (std::vector<int>{32800,
                                              cmd::kNewDefaultCase,
                                              57601,
                                              32802,
                                              32801,
                                              32887,
                                              32888,
                                              32795,
                                              0,
                                              32831,
                                              32779,
                                              32880,
                                              0,
                                              32774,
                                              32846,
                                              32830,
                                              32926,
                                              cmd::kUsbConverterOpen,
                                              cmd::kUsbConverterList,
                                              cmd::kUsbConverterClose,
                                              0,
                                              57606,
                                              0,
                                              57616,
                                              0,
                                              57665}));
    EXPECT_EQ(Ids(menu[1]), (std::vector<int>{59392, 59393}));
    EXPECT_STREQ(menu[2].title, "&Library");
    EXPECT_EQ(Ids(menu[2]), (std::vector<int>{cmd::kConductorLibrary, cmd::kCableConfigurations,
                                              cmd::kCableLibrary, 0, cmd::kTowerLibrary, cmd::kTowerPicker, 0,
                                              cmd::kConductorMechanics, 0, cmd::kDauLibrary}));
    EXPECT_EQ(Ids(menu[3]), (std::vector<int>{57667, 0, 57664}));
    // Item positions count the 0 entries too: index 9 is 32831, the first command after the 0 at
    // index 8.
    EXPECT_STREQ(menu[0].items[9].text, "General O&ptions");
    EXPECT_STREQ(menu[0].items[3].text, "Open Extra...");
}

TEST(CommandTables, CaseMenuWithItsShortcuts) {
    const auto& menu = MenuOf(kMenuCase);
    ASSERT_EQ(menu.size(), 6u);
    // The Library menu stays while a case is open.
    const char* titles[] = {"&File", "&Edit", "&View", "&Library", "&Window", "&Help"};
    // The titles are C strings, so EXPECT_STREQ compares their characters; EXPECT_EQ would compare
    // pointers.
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(menu[i].title, titles[i]);
    // New and Open stay at hand while a case is open, as the manual lists them.
    EXPECT_EQ(Ids(menu[0]), (std::vector<int>{32800,
                                              57601,
                                              32802,
                                              57602,
                                              57603,
                                              57604,
                                              32900,
                                              0,
                                              32831,
                                              32779,
                                              32944,
                                              32830,
                                              32880,
                                              32774,
                                              32905,
                                              32926,
                                              cmd::kUsbConverterOpen,
                                              cmd::kUsbConverterList,
                                              cmd::kUsbConverterClose,
                                              0,
                                              57607,
                                              57609,
                                              57606,
                                              0,
                                              57616,
                                              0,
                                              57665}));
    EXPECT_EQ(Ids(menu[1]), (std::vector<int>{32776, 32804, 32829, 0, 57635, 57634, 57637}));
    EXPECT_EQ(Ids(menu[2]), (std::vector<int>{59392, 59393, 0, 32849, 32848, 32940, 0, 32862, 32861, 32859,
                                              32858, 0, 32851, 32939}));
    // Compared with the frame menu's popup instead of a second list, so the two cannot drift
    // apart. The popup sits at index 3 here and at index 2 in the frame menu.
    EXPECT_EQ(Ids(menu[3]), Ids(MenuOf(kMenuFrame)[2]));
    EXPECT_EQ(Ids(menu[4]), (std::vector<int>{57648, 57650, 57651, 57649}));
    // The indices follow the id list above: 1 is 57601, 4 is 57603 and 20 is 57607, with the 0
    // entries at 7 and 19 counted. Inserting a File command earlier in the menu shifts them.
    EXPECT_STREQ(menu[0].items[1].shortcut, "Ctrl+O");
    EXPECT_STREQ(menu[0].items[4].shortcut, "Ctrl+S");
    EXPECT_STREQ(menu[0].items[20].shortcut, "Ctrl+P");
    // The doubled ampersand shows as one literal character; a single one would mark the next
    // letter as the access key.
    EXPECT_STREQ(menu[1].items[1].text, "Probe && System Geometry ") << "kept with its trailing blank";
    EXPECT_STREQ(menu[2].items[12].text, "Save Estimation Data");
    // An unknown menu number yields an empty menu, not a failure.
    EXPECT_TRUE(MenuOf(999).empty());
}

TEST(CommandTables, EditorAndRenderedViewKeepTheLibraryMenu) {
    // The Library menu went away while an editor or a rendered view was the active window.
    for (int resource : {kMenuEditor, kMenuView3d}) {
        // Adds the menu number to any failure message, since the same checks run for both menus.
        SCOPED_TRACE(resource);
        const auto& menu = MenuOf(resource);
        // Searches by title because the position of the popup is not fixed across these menus. The
        // title is turned into a std::string so that the text is compared and not the address.
        const auto library = std::ranges::find_if(
            menu, [](const MenuPopup& popup) { return std::string(popup.title) == "&Library"; });
        // The iterator is dereferenced next, so a menu without the popup has to end the test here.
        ASSERT_NE(library, menu.end());
        EXPECT_EQ(Ids(*library), Ids(MenuOf(kMenuFrame)[2]));
        EXPECT_EQ(std::string((library + 1)->title), "&Window") << "before the Window menu";
    }
}

// Each row gives the toolbar number, its entry count, the button width and height, and the ids it
// starts with. Only the start of a toolbar is compared by id; the count covers the rest, so
// swapping two later buttons goes unnoticed by this test.
TEST(CommandTables, ToolbarsAndTheirButtonSizes) {
    struct {
        int resource;
        std::size_t buttons;
        int width;
        int height;
        std::vector<int> start;
    } const cases[] = {
        {522, 15, 45, 30, {32800, 57601, 32801, 32887}},
        {528, 16, 45, 30, {57602, 32900, 57603, 57607, 0, 32776}},
        {523, 9, 45, 30, {57602, 32900, 57607, 32831}},
        {517, 27, 40, 25, {57603, 32900, 57643}},
        {831, 28, 40, 25, {57670, 57602, 57644}},
        {520, 14, 40, 28, {57603, 32782, 57607}},
        {832, 13, 40, 25, {33101, 33102, 33103, 0, 33111}},
    };
    for (const auto& c : cases) {
        const ToolbarSpec* spec = ToolbarOf(c.resource);
        ASSERT_NE(spec, nullptr) << c.resource;
        // The count includes the 0 entries between button groups, as the starts of 528 and 832
        // show.
        EXPECT_EQ(spec->buttons.size(), c.buttons) << c.resource;
        EXPECT_EQ(spec->buttonWidth, c.width);
        EXPECT_EQ(spec->buttonHeight, c.height);
        // The three-iterator form compares as many ids as the row lists, so the toolbar must have
        // at least that many entries.
        EXPECT_TRUE(std::equal(c.start.begin(), c.start.end(), spec->buttons.begin())) << c.resource;
    }
    // An unknown toolbar gives a null pointer, whereas an unknown menu gives an empty list;
    // callers have to test for it.
    EXPECT_EQ(ToolbarOf(999), nullptr);
}

// One string holds both texts, the prompt before the first line feed and the tooltip after it.
// Without a line feed the tooltip is empty, which differs from a command that has no string at all
// and gives no result.
TEST(CommandTables, PromptsAndTooltipsSplitAtTheFirstLineFeed) {
    const auto open = CommandStringsOf(57601);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->prompt, "Open an existing study case file");
    EXPECT_EQ(open->tooltip, "Open a study case file");
    const auto report = CommandStringsOf(32795);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->tooltip, "") << "a string without a tooltip";
    EXPECT_EQ(CommandStringsOf(32858)->tooltip, "Average Soil Resistivity") << "trailing line feed dropped";
    EXPECT_EQ(CommandStringsOf(32776)->tooltip, "Case perameters");
    // Both ids are commands in the case menu, so being in a menu does not imply having a prompt,
    // and code that shows one must allow for a missing result.
    EXPECT_FALSE(CommandStringsOf(32851)) << "no string";
    EXPECT_FALSE(CommandStringsOf(32944));
}

TEST(CommandTables, AcceleratorsAndToolbarChoice) {
    int copies = 0;
    // Counts the entries for one command, because two key combinations may lead to the same id.
    // The 20 entries checked below are therefore key combinations and not distinct commands.
    for (const Accelerator& a : FrameAccelerators())
        copies += a.id == 57634 ? 1 : 0;
    EXPECT_EQ(copies, 2) << "Ctrl+C and Ctrl+Ins";
    EXPECT_EQ(FrameAccelerators().size(), 20u);
    // View kind 2 fills all three slots, while kind 3 has only a main toolbar and 0 in the others.
    // The nonzero numbers returned in this test are all toolbars whose contents are checked in the
    // toolbar test above.
    EXPECT_EQ(ToolbarsForViewKind(2).main, 517);
    EXPECT_EQ(ToolbarsForViewKind(2).second, 831);
    EXPECT_EQ(ToolbarsForViewKind(2).plot, 832);
    EXPECT_EQ(ToolbarsForViewKind(3).main, 520);
    EXPECT_EQ(ToolbarsForViewKind(3).second, 0);
    EXPECT_EQ(ToolbarsForViewKind(3).plot, 0);
    EXPECT_EQ(ToolbarsForViewKind(0).plot, 0);
    EXPECT_EQ(ToolbarsForViewKind(0).main, 528);
    // The case view's own choice depends on its argument: 1 gives 528, the main toolbar of kind 0
    // as well, and 2 gives the shorter 523 with 9 entries instead of 16.
    EXPECT_EQ(CaseViewToolbar(1), 528);
    EXPECT_EQ(CaseViewToolbar(2), 523);
}

}  // namespace
