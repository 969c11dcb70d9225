#pragma once

#include <atomic>
#include <string_view>

// Status output of the main frame, callable from any thread; each goes through the platform's
// user-interaction service, which does nothing until the application installs its backend.

/// Puts the text into the "Status" field of the main frame; `flag` is not consulted.
void SetStatusText(std::string_view text, int flag = 0);

/// Activity lamps: 0 idle, 1 measuring, 2 playback.
void SetActivityLamps(int mode);

/// Pause lamp: 0 off, 1 on.
void SetPauseLamp(int on);

/// Link state shown by the main frame's link picture: 0 no unit, 1 idle, 2 measuring or
/// downloading, 3 source on, 4 calibration download or DC offsets, 5 source on in calibration.
/// Workers may store into it directly (the frame's timer polls it) or use SetLinkStatusState.
extern std::atomic<int> g_LinkStatusState;

/// Stores the link state and passes it on to the frame's indicator at once.
void SetLinkStatusState(int state);
