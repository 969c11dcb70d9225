#pragma once

#include <functional>

class KyrDaq;

/// Clears the development flags of the program (installed as the start-up defaults' hook).
void ResetDevelopmentOptions();

/// The development options command of the case of `daq`, as the window layer installs it: the
/// dialog in the developer layout, else "This Command is for Development Use Only.". Empty until
/// installed (the measurement set-up form then shows the message itself).
extern std::function<void(KyrDaq&)> g_DevelopmentOptionsCommand;
