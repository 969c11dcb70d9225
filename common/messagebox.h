#pragma once

#include <string_view>

#include "platform/api/userinteraction.h"

/// Caption of the framework's message boxes: the application name.
inline constexpr std::string_view kMessageBoxCaption = "KYR";

/// A message box captioned "KYR" through the platform's user-interaction service; callable from
/// any thread. Returns the button pressed.
platform::MessageResult KyrMessageBox(std::string_view text,
                                      platform::MessageButtons buttons = platform::MessageButtons::Ok,
                                      platform::MessageIcon icon = platform::MessageIcon::None);
