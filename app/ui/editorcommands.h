#pragma once

#include <QObject>

#include "app/ui/commandtarget.h"

class EditorViewWidget;

/// The frame's routing of an editor view's commands: the view's own command table (M139View's
/// QueryCommand and RunCommand) and the window's Copy Drawing. A child of its view, so that it goes
/// with it.
class EditorCommands final : public QObject, public CommandTarget {
    Q_OBJECT
public:
    explicit EditorCommands(EditorViewWidget& view);

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

private:
    EditorViewWidget& m_view;
};
