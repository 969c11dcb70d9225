#pragma once

#include <string_view>

#include "platform/api/userinteraction.h"

/// Caption of every message box of the program: the application name of the framework.
inline constexpr std::string_view kMessageBoxCaption = "KYR";

/// A message box captioned "KYR" through the platform's user-interaction service; callable from
/// any thread. Returns the button pressed. Every message box of the program goes through here, so
/// that all carry the one caption; kProgramName ("WinKYR") names the program in window titles,
/// form footers and the settings instead.
platform::MessageResult KyrMessageBox(std::string_view text,
                                      platform::MessageButtons buttons = platform::MessageButtons::Ok,
                                      platform::MessageIcon icon = platform::MessageIcon::None);
