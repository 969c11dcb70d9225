#pragma once

namespace forms {

/// Item kinds of a form file, numbered as the kind word of their records.
enum class ItemKind {
    Button = 1,
    Picture = 2,
    TextBox = 4,
    EditBox = 5,
    StatusBox = 6,
    Plot = 7,
    Rectangle = 8,
    Ellipse = 9,
    Polygon = 10,
    Table = 11,
    DrawBox = 12,
    EditGrid = 13,
    List = 14,
    OpenGlBox = 15,
};

/// Child windows of items get this plus the item's id as their control id.
inline constexpr int kFirstControlId = 1024;

/// Every kind, in the order of their kind words.
inline constexpr ItemKind kItemKinds[] = {
    ItemKind::Button,  ItemKind::Picture,   ItemKind::TextBox, ItemKind::EditBox,  ItemKind::StatusBox,
    ItemKind::Plot,    ItemKind::Rectangle, ItemKind::Ellipse, ItemKind::Polygon,  ItemKind::Table,
    ItemKind::DrawBox, ItemKind::EditGrid,  ItemKind::List,    ItemKind::OpenGlBox};

/// True for the kind words that make an item (1, 2 and 4 to 15); others are skipped by the reader.
constexpr bool IsItemKind(int kind) {
    for (ItemKind k : kItemKinds)
        if (static_cast<int>(k) == kind)
            return true;
    return false;
}

/// A short readable name of the kind ("button", "edit box", ...), for messages.
const char* ItemKindName(ItemKind kind);

}  // namespace forms
