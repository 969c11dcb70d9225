#pragma once

#include <optional>

/// How a command shows in menus and toolbars.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
};

/// A window or object that handles commands. The frame asks the active view, the active
/// document, itself and the application in turn; the first that knows a command handles it, and
/// a command nobody knows is shown disabled.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    /// The command's state when this target handles it, else nullopt.
    virtual std::optional<CommandState> QueryCommand(int id) = 0;
    /// Runs a command that QueryCommand answered for.
    virtual void RunCommand(int id) = 0;
};
