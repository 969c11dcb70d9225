#pragma once

#include <string>

// Short forms of the unit exchanges that the acquisition's steps repeat. Without a channel every
// exchange fails.

/// Sends `command` (mode of KyrCom::SendCommand) and returns its result; `reply` gets the answer.
int UnitCommand(const std::string& command, int mode, std::string* reply = nullptr);

/// Waits `milliseconds` of the link's time base (the channel's time scale applies).
void LinkWait(int milliseconds);

/// Milliseconds of the link's time base since `start` (a steady-clock tick count from LinkTicks).
long LinkElapsed(long start);
long LinkTicks();
