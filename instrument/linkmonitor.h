#pragma once

#include <string>

// The link monitor: while nobody else talks to the unit, a worker thread probes it with "RESET"
// about every 100 ms, keeps g_KyrDetected, the unit's model and firmware and the link state up to
// date, follows port changes and hunts through the baud-rate table until a silent unit answers.
// Every other piece of code that talks to the unit stops the monitor first and starts it afterwards.

/// Starts the monitor thread; 0 when it already runs. Switches link error reporting off. With link
/// type 0 it clears the stop request but starts no thread.
int StartLinkMonitor();

/// Asks the monitor to end and waits for it up to 2 s (keeping the UI thread's events moving).
/// 1 when it has ended. On 0 the monitor still owns the link: the caller must not use the channel,
/// and the channel refuses exchanges from other threads until the monitor has ended.
int StopLinkMonitor();

/// The monitor loop, run on its own thread by StartLinkMonitor. Returns 0.
int LinkMonitorThread(void* parameter);

/// "KYR not detected!" followed by where the monitor looked: the configured serial port (or USB)
/// and the baud rates it tried there, so that a wrong port or a unit at another rate shows.
std::string KyrNotDetectedText();
/// Where the unit is looked for: "serial port /dev/ttyUSB0" or "the USB port".
std::string KyrLinkText();
/// "Serial port /dev/ttyUSB0 does not exist." ("No serial port is set." without a name).
std::string MissingPortText(const std::string& port);

/// 1 when the attached unit may be driven: its USB serial number matches the one entered (or the
/// user chooses to go on) and its model matches the entered serial number's.
int VerifyConnectedUnit();
