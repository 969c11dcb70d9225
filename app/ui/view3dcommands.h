#pragma once

#include <QObject>

#include "app/ui/commandtarget.h"

class View3dWidget;

/// The commands of a 3-D view that the frame's menus and toolbars reach: zooms, rendering modes,
/// rotations, View Math Model and the light dialog. A child of its view, so that it goes with it.
class View3dCommands final : public QObject, public CommandTarget {
    Q_OBJECT
public:
    explicit View3dCommands(View3dWidget& view);

    std::optional<CommandState> QueryCommand(int id) override;
    void RunCommand(int id) override;

private:
    View3dWidget& m_view;
};
