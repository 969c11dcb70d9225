#include "app/ui/editorcommands.h"

#include "app/commandids.h"
#include "app/ui/editorplotcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"

EditorCommands::EditorCommands(EditorViewWidget& view) : QObject(&view), m_view(view) {}

namespace {

/// The view type each view command shows; 0 fits the current one (Zoom All).
int ViewTypeOf(int id) {
    switch (id) {
        case cmd::kEditorTopView:
            return 1;
        case cmd::kEditorSideViewXZ:
            return 2;
        case cmd::kEditorSideViewYZ:
            return 3;
        case cmd::kEditorPerspectiveView:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

std::optional<CommandState> EditorCommands::QueryCommand(int id) {
    switch (id) {
        case cmd::kEditorZoomAll:
        case cmd::kEditorTopView:
        case cmd::kEditorSideViewXZ:
        case cmd::kEditorSideViewYZ:
        case cmd::kEditorPerspectiveView:
        case cmd::kEditorZoomIn:
        case cmd::kEditorZoomOut:
        case cmd::kEditorZoomRectangle:
        case cmd::kPrint:
        case cmd::kPrintDirect:
        case cmd::kPrintPreview:
        case cmd::kCopyDrawing:
            return CommandState{};
        default:
            return QueryPlotCommand(m_view.View(), id);
    }
}

void EditorCommands::RunCommand(int id) {
    M139View& view = m_view.View();
    switch (id) {
        case cmd::kEditorZoomAll:
        case cmd::kEditorTopView:
        case cmd::kEditorSideViewXZ:
        case cmd::kEditorSideViewYZ:
        case cmd::kEditorPerspectiveView:
            view.SetViewType(ViewTypeOf(id));
            break;
        case cmd::kEditorZoomIn:
            view.OnZoomIn();
            break;
        case cmd::kEditorZoomOut:
            view.OnZoomOut();
            break;
        case cmd::kEditorZoomRectangle:
            view.OnZoomRectangle();
            break;
        case cmd::kPrint:
        case cmd::kPrintDirect:
            view.OnFilePrint(false);
            break;
        case cmd::kPrintPreview:
            view.OnFilePrint(true);
            break;
        case cmd::kCopyDrawing:
            m_view.CopyDrawing();
            break;
        default:
            RunPlotCommand(view, id);
            break;
    }
}
