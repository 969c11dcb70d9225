#pragma once

#include <atomic>
#include <string>
#include <string_view>

// Status output of the main frame, callable from any thread; each goes through the platform's
// user-interaction service, which does nothing until the application installs its backend.

/// Puts the text into the "Status" field of the main frame; `flag` is not consulted.
void SetStatusText(std::string_view text, int flag = 0);

/// The cursor coordinates field of the dialog bar (case view read-out, acquisition progress).
void SetCoordinatesText(std::string_view text);
/// The function field of the dialog bar: the instrument function of the active case.
void SetFunctionText(std::string_view text);
/// The probe status field of the dialog bar.
void SetProbeStatusText(std::string_view text);
/// The gain fields of the dialog bar, shown as "V%d", "C%d" and "S%d".
void ShowVoltageGain(int gain);
void ShowCurrentGain(int gain);
void ShowSGain(int gain);
/// The title of the main frame.
void SetFrameTitleText(std::string_view text);

/// Queues a text for pane 1 of the frame's status bar; the frame's timer shows the latest one, so
/// of two texts queued within one tick only the second appears. Any thread.
void SetStatusPaneText(std::string_view text);
/// For the frame's timer: when a text is waiting, moves it into `text` and returns true.
bool TakeStatusPaneText(std::string& text);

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
