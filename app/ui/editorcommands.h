#pragma once

#include <QObject>

#include "app/ui/commandtarget.h"

class EditorViewWidget;

/// The commands of an editor view that the frame's menus and toolbars reach: the views and zooms,
/// print, print preview and Copy Drawing. A child of its view, so that it goes with it.
class EditorCommands final : public QObject, public CommandTarget {
    Q_OBJECT
public:
    explicit EditorCommands(EditorViewWidget& view);

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

private:
    EditorViewWidget& m_view;
};
