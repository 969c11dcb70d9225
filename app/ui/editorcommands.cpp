#include "app/ui/editorcommands.h"

#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"

EditorCommands::EditorCommands(EditorViewWidget& view) : QObject(&view), m_view(view) {}

std::optional<CommandState> EditorCommands::QueryCommand(int id) {
    // Copy Drawing belongs to the window, which owns the picture services.
    if (id == editorcmd::kCopyDrawing)
        return CommandState{};
    const std::optional<EditorCommandState> state = m_view.View().QueryCommand(id);
    if (!state)
        return std::nullopt;
    return CommandState{state->enabled, state->checked, state->checkable};
}

void EditorCommands::RunCommand(int id) {
    if (id == editorcmd::kCopyDrawing)
        m_view.CopyDrawing();
    else
        m_view.View().RunCommand(id);
}
