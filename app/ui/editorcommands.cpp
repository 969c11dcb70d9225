#include "app/ui/editorcommands.h"

#include "app/commandids.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"

EditorCommands::EditorCommands(EditorViewWidget& view) : QObject(&view), m_view(view) {}

std::optional<CommandState> EditorCommands::QueryCommand(int id) {
    switch (id) {
        case cmd::kPrint:
        case cmd::kPrintDirect:
        case cmd::kPrintPreview:
        case cmd::kCopyDrawing:
            return CommandState{};
        default:
            return std::nullopt;
    }
}

void EditorCommands::RunCommand(int id) {
    switch (id) {
        case cmd::kPrint:
        case cmd::kPrintDirect:
            m_view.View().OnFilePrint(false);
            break;
        case cmd::kPrintPreview:
            m_view.View().OnFilePrint(true);
            break;
        case cmd::kCopyDrawing:
            m_view.CopyDrawing();
            break;
        default:
            break;
    }
}
