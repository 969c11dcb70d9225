#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// The command tables of the main frame: menus, toolbars, accelerators and the status-bar prompt
// and tooltip of every command. The window layer builds its menus and toolbars from them.

/// One menu entry; id 0 is a separator. `shortcut` is shown beside the text ("Ctrl+S").
struct MenuItem {
    const char* text;
    int id;
    const char* shortcut = nullptr;
};

/// A menu of the menu bar; with a command id and no items it is a menu-bar item that runs the
/// command itself ("Soil...").
struct MenuPopup {
    const char* title;
    std::vector<MenuItem> items;
    int id = 0;
};

/// Menu 522 (frame without a case), 529 (case view), 517 (2-D editor) or 520 (3-D view); empty for
/// other numbers.
const std::vector<MenuPopup>& MenuOf(int resource);

/// The right-click menu of the 2-D editor view.
const std::vector<MenuItem>& EditorContextMenu();

/// A toolbar resource: its button commands in order (0 is a separator) and the button size in
/// pixels.
struct ToolbarSpec {
    int resource;
    std::vector<int> buttons;
    int buttonWidth;
    int buttonHeight;
};

/// The toolbar of that resource number, or nullptr.
const ToolbarSpec* ToolbarOf(int resource);

/// Keys of the frame's accelerators, in the spelling of Qt's key sequences.
struct Accelerator {
    const char* key;
    int id;
};
std::span<const Accelerator> FrameAccelerators();

/// The status-bar prompt and the tooltip of a command (the text before and after the first line
/// feed of its string); nullopt for a command without a string.
struct CommandStrings {
    std::string prompt;
    std::string tooltip;
};
std::optional<CommandStrings> CommandStringsOf(int id);

/// Which toolbars follow the active view (0 for "no second toolbar", "no plot toolbar").
struct ToolbarChoice {
    int main;
    int second;
    int plot = 0;
};
/// Active view kind: 0 case view or none, 2 the 2-D editor, 3 the 3-D view.
ToolbarChoice ToolbarsForViewKind(int viewKind);
/// The main toolbar of an active case view: 528, or 523 when several soil cases were opened.
int CaseViewToolbar(int openCaseCount);

/// Commands that show as one group of radio items in menus and toolbars (the editor's pages, its
/// plot quantities): the group's number, 0 for a command of no group.
int CommandRadioGroup(int id);
