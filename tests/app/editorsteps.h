#pragma once

// The menu road most window tests start on: a new case, its ground model editor, and a ground file
// mapped on the editor's plot page, each command chosen as a user chooses it.

#include <string>
#include <utility>

#include <QAction>
#include <QMdiSubWindow>

#include "app/commandids.h"
#include "app/ui/cmainframe.h"
#include "editor/editorcommands.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "ground/m139data.h"
#include "tests/app/apprun.h"

namespace winkyr_test {

/// Reads a ground-system file into the editor's model, as the case's own ground file is read, then
/// chooses View > Plot Page, Zoom All and the quantity to map (View > Touch Voltage and the like).
/// Empty when all went, else what did not.
inline std::string ShowFileOnPlotPage(CMainFrame& frame, EditorViewWidget& editor, const std::string& file,
                                      int quantity) {
    if (!editor.View().Model()->ReadGroundSystemFile(file))
        return "the file " + file + " was not read";
    if (!ChooseMenuItem(frame, cmd::kEditorPage2))
        return "View > Plot Page";
    if (!ChooseMenuItem(frame, editorcmd::kZoomAll))
        return "View > Zoom All";
    if (!ChooseMenuItem(frame, quantity)) {
        const QAction* item = MenuBarItem(frame, quantity);
        return "View > " + (item != nullptr ? item->text().remove(QLatin1Char('&')).toStdString()
                                            : std::to_string(quantity));
    }
    return {};
}

/// The ground model editor of a new case, opened one command a tick: File > New Study Case, Edit >
/// Probe & System Geometry, and, once the editor holds its model, its window maximised and, when
/// one is given, a ground file shown on its plot page.
class NewCaseEditor {
public:
    NewCaseEditor() = default;
    /// Ends the way with `groundFile` on the plot page and `quantity` chosen to map.
    NewCaseEditor(std::string groundFile, int quantity)
        : m_groundFile(std::move(groundFile)), m_quantity(quantity) {}

    /// Takes the next step. The editor once the way is gone (at once on every later call); null
    /// while it goes on, and for good once Failed().
    EditorViewWidget* Open(CMainFrame& frame) {
        if (m_editor != nullptr || Failed())
            return m_editor;
        switch (m_step++) {
            case 0:
                if (!ChooseMenuItem(frame, cmd::kNewStudyCase))
                    m_failure = "File > New Study Case";
                return nullptr;
            case 1:
                if (!ChooseMenuItem(frame, cmd::kProbeSystemGeometry))
                    m_failure = "Edit > Probe & System Geometry";
                return nullptr;
            default:
                break;
        }
        auto* editor = frame.findChild<EditorViewWidget*>();
        if (editor == nullptr || editor->View().Model() == nullptr) {
            if (m_step > kPatience)
                m_failure = "no editor with its model opened";
            return nullptr;
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
            sub->showMaximized();
        if (!m_groundFile.empty())
            m_failure = ShowFileOnPlotPage(frame, *editor, m_groundFile, m_quantity);
        m_editor = Failed() ? nullptr : editor;
        return m_editor;
    }

    bool Failed() const { return !m_failure.empty(); }
    /// The command that was missing or greyed, or what else did not go.
    const std::string& Failure() const { return m_failure; }

private:
    static constexpr int kPatience = 500;  // ticks for the editor to show its model
    std::string m_groundFile;
    int m_quantity = 0;
    EditorViewWidget* m_editor = nullptr;
    std::string m_failure;
    int m_step = 0;
};

}  // namespace winkyr_test
