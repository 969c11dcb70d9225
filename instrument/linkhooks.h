#pragma once

#include <functional>

// Services of the application shell that the link calls: the connection line of the status bar and
// the sound effects. The shell installs them at start-up; until then the connection line is not
// shown and sound effects go straight to the platform's sound service.

struct LinkHooks {
    /// Rebuilds the connection line; the argument is the baud rate being tried, 0 for none,
    /// KyrCom::kPortMissing while the serial port does not exist.
    std::function<void(int)> updateConnectionStatus;
    /// Plays sound effect 0-7.
    std::function<void(int)> playSoundEffect;
};

void InstallLinkHooks(LinkHooks hooks);
void NotifyConnectionStatus(int tryingBaud);
void NotifySoundEffect(int index);
