#include "forms/itemkind.h"

namespace forms {

const char* ItemKindName(ItemKind kind) {
    switch (kind) {
        case ItemKind::Button:
            return "button";
        case ItemKind::Picture:
            return "picture";
        case ItemKind::TextBox:
            return "text box";
        case ItemKind::EditBox:
            return "edit box";
        case ItemKind::StatusBox:
            return "status box";
        case ItemKind::Plot:
            return "plot";
        case ItemKind::Rectangle:
            return "rectangle";
        case ItemKind::Ellipse:
            return "ellipse";
        case ItemKind::Polygon:
            return "polygon";
        case ItemKind::Table:
            return "table";
        case ItemKind::DrawBox:
            return "draw box";
        case ItemKind::EditGrid:
            return "editable grid";
        case ItemKind::List:
            return "list";
        case ItemKind::OpenGlBox:
            return "OpenGL box";
    }
    return "item";
}

}  // namespace forms
