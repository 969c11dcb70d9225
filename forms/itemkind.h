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

/// True for the kind words that make an item (1, 2 and 4 to 15); others are skipped by the reader.
constexpr bool IsItemKind(int kind) {
    return kind == 1 || kind == 2 || (kind >= 4 && kind <= 15);
}

/// A short readable name of the kind ("button", "edit box", ...), for messages.
const char* ItemKindName(ItemKind kind);

}  // namespace forms
