#pragma once

#include <functional>

/// The application's instrument commands that need no open case.

/// The link checks of the unit commands: "KYR communications are disabled!" without a link,
/// "KYR not detected!" while no unit answers (in message boxes); true when both pass.
bool InstrumentLinkUsable();

/// "Display channel DC offsets": the link checks, the unit of the entered serial number selected
/// and the connected unit verified to be of its model; then `showWindow` runs the DC offset window
/// of the model (2001, 3001 or 4001). Another model is refused with "Invalid iUserKyrUnitID".
void OnDisplayDcOffsets(const std::function<void(int model)>& showWindow);

/// "Debug Terminal": the terminal on the unit's link with the link monitor stopped meanwhile; the
/// monitor is started again however the terminal ends.
void OnDebugTerminal();

/// "Automatic DC Offset Nulling": the unit of the entered serial number measures its DC offsets
/// into its offset file.
void OnDcOffsetNulling();
