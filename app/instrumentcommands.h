#pragma once

/// The application's instrument commands that need no open case.

/// "Debug Terminal": the terminal on the unit's link with the link monitor stopped meanwhile; the
/// monitor is started again however the terminal ends.
void OnDebugTerminal();

/// "Automatic DC Offset Nulling": the unit of the entered serial number measures its DC offsets
/// into its offset file.
void OnDcOffsetNulling();
