#include "app/ui/editorcommands.h"

#include "app/commandids.h"
#include "app/ui/editorplotcommands.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"

EditorCommands::EditorCommands(EditorViewWidget& view) : QObject(&view), m_view(view) {}

namespace {

/// Plot Frame inserts a frame on the plot page and a profile line on the profile page; on page 1
/// the view's own command says that no plot element can be inserted there.
bool IsPlotCommandHere(const M139View& view, int id) {
    if (id == cmd::kInsertPlotFrame)
        return view.State().iCurrentPage == 2 || view.State().iCurrentPage == 3;
    return QueryPlotCommand(view, id).has_value();
}

}  // namespace

std::optional<CommandState> EditorCommands::QueryCommand(int id) {
    // Copy Drawing belongs to the window, which owns the picture services.
    if (id == editorcmd::kCopyDrawing)
        return CommandState{};
    const M139View& view = m_view.View();
    if (IsPlotCommandHere(view, id))
        return QueryPlotCommand(view, id);
    const std::optional<EditorCommandState> state = view.QueryCommand(id);
    if (!state)
        return std::nullopt;
    return CommandState{state->enabled, state->checked, state->checkable};
}

void EditorCommands::RunCommand(int id) {
    M139View& view = m_view.View();
    if (id == editorcmd::kCopyDrawing)
        m_view.CopyDrawing();
    else if (IsPlotCommandHere(view, id))
        RunPlotCommand(view, id);
    else
        view.RunCommand(id);
}
