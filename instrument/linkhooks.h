#pragma once

#include <functional>
#include <string>

// Services of the application shell that the link calls: the connection line of the status bar, the
// sound effects and the speech voice. The shell installs them at start-up; until then the connection
// line is not shown, sound effects go straight to the platform's sound service and nothing is spoken
// (the voice may be switched off, which only the shell knows).

struct LinkHooks {
    /// Rebuilds the connection line; the argument is the baud rate being tried, 0 for none.
    std::function<void(int)> updateConnectionStatus;
    /// Plays sound effect 0-7.
    std::function<void(int)> playSoundEffect;
    /// Speaks a status text, purging what is being spoken when the flag is 1.
    std::function<void(const std::string&, int)> speakStatus;
};

void InstallLinkHooks(LinkHooks hooks);
void NotifyConnectionStatus(int tryingBaud);
void NotifySoundEffect(int index);
void NotifySpeech(const std::string& text, int purge);
