// The 2-D editor's command table: menu 517, the frame's keys, toolbars 517 and 831, and which of
// the commands the editor view handles itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/commandtables.h"
#include "app/toolbarids.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/modelonlyhost.h"
#include "ground/m139data.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"

namespace {

// Holds the expected editor commands in one table and compares them with what the menu,
// accelerator and toolbar lookups and the editor view report. The first test walks the table row
// by row, so a command that changes its text, key, button or handler needs its row changed too.
// The second test starts from the right-click menu instead and asks the view about its entries,
// and the third compares a few prompts and tooltips word for word. The view is queried on an empty
// model without a window, so no test here depends on a drawing or a display.
struct CommandRow {
    int id;
    // With nullptr the test demands that no popup lists the id; it does not merely skip the text.
    const char* text;      ///< menu text, nullptr for a command without one
    // Only the label in the menu, checked apart from the keys that really fire: 32803 shows Ctrl+N
    // yet has an empty key set.
    const char* shortcut;  ///< shown beside the text
    // The complete set of accelerators for the id, so an empty set demands that there are none.
    // Being a set, it ignores the order of the accelerator table.
    std::set<std::string> keys;
    // A single value, so a row can place its command on one toolbar at most; 0 demands that it is
    // on none of the three.
    int toolbar;  ///< 517, 831, 832 or 0
    // Whether the view answers a query for the id at all, not whether the command is enabled at
    // that moment.
    bool viewHandles;
};

// Ids, texts, keys and buttons of the editor's commands.
const CommandRow kRows[] = {
    {32803, "&New Case", "Ctrl+N", {}, 0, true},
    {32798, "Import DXF file", nullptr, {}, 0, true},
    {32797, "Export DXF file", nullptr, {}, 0, true},
    {32796, "DXF parameters", nullptr, {}, 0, true},
    {32799, "Import BRAVK file", nullptr, {}, 0, true},
    {57607, "&Print...", "Ctrl+P", {"Ctrl+P"}, 0, true},
    {57609, "Print Pre&view", nullptr, {}, 0, true},
    {57643, "&Undo", "Ctrl+Z", {"Ctrl+Z", "Alt+Backspace"}, 517, true},
    {57644, "Redo", "Ctrl+Y", {"Ctrl+Y"}, 831, true},
    {32789, "&Revert", nullptr, {}, 0, true},
    {57635, "Cu&t", "Ctrl+X", {"Ctrl+X", "Shift+Del"}, 0, true},
    {57634, "&Copy", "Ctrl+C", {"Ctrl+C", "Ctrl+Ins"}, 517, true},
    {57637, "&Paste", "Ctrl+V", {"Ctrl+V", "Shift+Ins"}, 831, true},
    {32784, "Copy and Paste", "F3", {"F3"}, 0, true},
    {32782, "Copy Drawing", nullptr, {}, 0, false},  // the window's
    {57642, "Select All", nullptr, {}, 0, true},
    {32838, "Group Select  Mode", nullptr, {}, 831, true},
    {32793, "Type Select Mode", nullptr, {}, 517, true},
    {32792, "Layer Select Mode", nullptr, {}, 517, true},
    {32787, "Grounding System Name...", nullptr, {}, 0, true},
    {32788, "Properties", nullptr, {}, 0, false},
    {32808, "GPS Coordinates", nullptr, {}, 517, true},
    {32805, "Layers...", nullptr, {}, 517, true},
    {32771, "Add Vertex", nullptr, {}, 517, true},
    {32834, "Remove Vertex", nullptr, {}, 831, true},
    {32790, "Scale && Rotate", nullptr, {}, 831, true},
    {32909, "Rotate 1 degree Clockwise", "F5", {"F5"}, 0, true},
    {32911, "Rotate 1 degree Counterclockwise", "F6", {"F6"}, 0, true},
    {32916, "Rotate 45 degrees Clockwise", "F7", {"F7"}, 0, true},
    {32917, "Rotate 45 degrees Counterclockwise", "F8", {"F8"}, 0, true},
    {32891, "Explode", nullptr, {}, 517, true},
    {32937, "Element Substitution...", nullptr, {}, 0, true},
    {32921, "Move to Back", nullptr, {}, 0, true},
    {32923, "Move to Front", nullptr, {}, 0, true},
    {32778, "Clear Highlights", nullptr, {}, 0, true},
    {32785, nullptr, nullptr, {"Del"}, 0, true},
    {32869, "Zoom In", nullptr, {}, 831, true},
    {32870, "Zoom Out", nullptr, {}, 831, true},
    {32868, "Zoom All", nullptr, {}, 517, true},
    {32871, "Zoom Rectangle", nullptr, {}, 517, true},
    {32843, "Top View", nullptr, {}, 831, true},
    {32877, "X-Z Side View", nullptr, {}, 831, true},
    {32878, "Y-Z Side View", nullptr, {}, 517, true},
    {32833, "Perspective View", nullptr, {}, 517, true},
    {32847, "View Bill of Materials", nullptr, {}, 0, true},
    {32857, "Math Model", nullptr, {}, 0, true},
    {32814, "Electrode", nullptr, {}, 517, true},
    {32809, "Aerial", nullptr, {}, 831, true},
    {32812, "Civil", nullptr, {}, 517, true},
    {32826, "Reference", nullptr, {}, 831, true},
    {32823, "Plot Frame", nullptr, {}, 0, true},
    {33190, "Plot Object...", nullptr, {}, 0, true},
    {32819, "Last Inserted Element", nullptr, {}, 0, true},
    {32841, "Soil...", nullptr, {}, 0, true},
    {32806, "Model Options...", nullptr, {}, 0, true},
    {33195, "Point-to-Point Impedance...", nullptr, {}, 0, true},
    {33196, "Maximum Conductor Current...", nullptr, {}, 0, true},
    {32802, "Open Extra...", nullptr, {}, 0, false},  // the application's
    {32777, nullptr, nullptr, {}, 517, true},
    {33028, nullptr, nullptr, {}, 517, true},
    {33027, nullptr, nullptr, {}, 831, true},
    {33019, nullptr, nullptr, {}, 517, true},
    {33022, nullptr, nullptr, {}, 831, true},
    {33032, nullptr, nullptr, {}, 831, true},
    {33033, nullptr, nullptr, {}, 831, true},
    {33034, nullptr, nullptr, {}, 517, true},
    {33035, nullptr, nullptr, {}, 517, true},
    {32892, nullptr, nullptr, {}, 831, true},
    {32896, nullptr, nullptr, {}, 831, true},
    {32873, nullptr, nullptr, {}, 831, true},
    {33180, nullptr, nullptr, {}, 0, true},  // the right-click menu's Edit Parameters
    // The plot pages, routed by the window (the plot toolbar is 832).
    {33101, "&Drawing Page", nullptr, {}, 832, false},
    {33102, "P&lot Page", nullptr, {}, 832, false},
    {33103, "Pro&file Page", nullptr, {}, 832, false},
    {33111, "&Earth Voltage", nullptr, {}, 832, false},
    {33112, "To&uch Voltage", nullptr, {}, 832, false},
    {33113, "St&ep Voltage", nullptr, {}, 832, false},
    {33114, "Co&nductor Voltage", nullptr, {}, 832, false},
    {33122, "Fault Current...", nullptr, {}, 0, false},
    {33120, "Update Plots", "F9", {"F9"}, 832, false},
    {33121, "Stop Plot Update", nullptr, {}, 832, false},
};

// Looks only at the items inside the popups and returns the first match, or nullptr. A popup's own
// id is not compared, so an entry that sits directly on the menu bar is not found here. The result
// points into what MenuOf returns and relies on that outliving the call.
const MenuItem* FindMenuItem(int id) {
    for (const MenuPopup& popup : MenuOf(kMenuEditor))
        for (const MenuItem& item : popup.items)
            if (item.id == id)
                return &item;
    return nullptr;
}

// A resource without a toolbar counts as one without buttons. A lost toolbar therefore fails the
// rows that expect a button on it, while the rows that expect none still pass.
bool OnToolbar(int resource, int id) {
    const ToolbarSpec* toolbar = ToolbarOf(resource);
    return toolbar != nullptr && std::ranges::find(toolbar->buttons, id) != toolbar->buttons.end();
}

/// An editor view on an empty model, without a window.
struct ViewWithoutWindow {
    // Runs after all the members below are built, so both the view and the model exist when they
    // are joined.
    ViewWithoutWindow() { view.AttachGroundSystem(&model); }
    // Stands first because members are built in this order and destroyed in reverse: the recording
    // service is in place before the solver, model and view are built and goes after them.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    M139Slvr solver;
    M139Data model;
    // Built from the model and the solver, so it must stay declared below both.
    ModelOnlyHost host{model, solver};
    NoEditorWindow window;
    // Needs the host and the window, so it comes last and is the first to be destroyed.
    M139View view{host, window};
};

TEST(EditorCommandTable, MenuKeysToolbarsAndHandlers) {
    ViewWithoutWindow editor;
    const M139View& view = editor.view;
    for (const CommandRow& row : kRows) {
        // Adds the id to each failure message below, which would otherwise not tell which row
        // failed.
        SCOPED_TRACE(row.id);
        const MenuItem* item = FindMenuItem(row.id);
        // Soil has a text in its row but no item in a popup, so the general text check below would
        // fail for it.
        if (row.id == editorcmd::kSoil) {
            // A menu-bar item of its own.
            EXPECT_EQ(item, nullptr);
            // Id, title and the lack of items must hold for the same popup, so giving Soil a
            // submenu would fail here.
            EXPECT_TRUE(std::ranges::any_of(MenuOf(kMenuEditor), [](const MenuPopup& p) {
                return p.id == editorcmd::kSoil && std::string(p.title) == "Soil..." && p.items.empty();
            }));
        } else if (row.text == nullptr) {
            EXPECT_EQ(item, nullptr);
        } else {
            // Stops the whole test, since the next checks read through the pointer; the rows after
            // a missing item are then not checked.
            ASSERT_NE(item, nullptr);
            EXPECT_STREQ(item->text, row.text);
            // Null becomes an empty string first, because a std::string must not be built from a
            // null pointer. A null and an empty shortcut thus count as equal.
            EXPECT_EQ(std::string(item->shortcut != nullptr ? item->shortcut : ""),
                      std::string(row.shortcut != nullptr ? row.shortcut : ""));
        }
        std::set<std::string> keys;
        // Goes through the whole accelerator table, as one id may have several keys: 57643 must
        // collect both Ctrl+Z and Alt+Backspace.
        for (const Accelerator& accelerator : FrameAccelerators())
            if (accelerator.id == row.id)
                keys.insert(accelerator.key);
        EXPECT_EQ(keys, row.keys);
        // The three toolbar checks work both ways. For 57644, whose row says 831, the second
        // toolbar must have the button and the other two must not.
        EXPECT_EQ(OnToolbar(kToolbarEditor, row.id), row.toolbar == 517);
        EXPECT_EQ(OnToolbar(kToolbarEditorSecond, row.id), row.toolbar == 831);
        EXPECT_EQ(OnToolbar(kToolbarEditorPlot, row.id), row.toolbar == 832);
        EXPECT_EQ(view.QueryCommand(row.id).has_value(), row.viewHandles);
    }
    // Ctrl+N is the framework's New, not the editor's "&New Case".
    EXPECT_TRUE(std::ranges::any_of(FrameAccelerators(), [](const Accelerator& a) {
        return std::string(a.key) == "Ctrl+N" && a.id == 57600;
    }));
}

TEST(EditorCommandTable, RightClickMenuRunsTheViewsOwnCommands) {
    ViewWithoutWindow editor;
    const M139View& view = editor.view;
    // Must stop the test when the menu is empty, because front() on an empty container is
    // undefined.
    ASSERT_FALSE(EditorContextMenu().empty());
    EXPECT_EQ(EditorContextMenu().front().id, editorcmd::kEditParameters);
    for (const MenuItem& item : EditorContextMenu()) {
        // Entries with id 0 are passed over before their text is used and before the view is asked
        // about them.
        if (item.id == 0)
            continue;
        SCOPED_TRACE(item.text);
        EXPECT_TRUE(view.QueryCommand(item.id).has_value());
        EXPECT_TRUE(CommandStringsOf(item.id).has_value()) << "a status-bar prompt";
    }
}

// The factors are compared as literal text and not computed from the views, so a changed zoom step
// does not fail here by itself; the prompt and this test have to be changed along with it.
TEST(EditorCommandTable, ZoomPromptsStateTheirFactors) {
    // The editor and the 3-D view share the ids; each view's step is named.
    EXPECT_EQ(CommandStringsOf(editorcmd::kZoomIn)->prompt,
              "Zoom in: 1.25 times larger in the 2-D view, one step nearer in the 3-D view");
    EXPECT_EQ(CommandStringsOf(editorcmd::kZoomOut)->prompt,
              "Zoom out: 0.75 times the size in the 2-D view, one step farther in the 3-D view");
    EXPECT_EQ(CommandStringsOf(editorcmd::kZoomAll)->tooltip, "Zoom Page");
    EXPECT_EQ(CommandStringsOf(editorcmd::kDelete)->prompt, "Delete Selected Electrodes");
    EXPECT_EQ(CommandStringsOf(editorcmd::kLink)->tooltip, "Link selected elements");
}

}  // namespace
