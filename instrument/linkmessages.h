#pragma once

#include <string>
#include <string_view>

#include "platform/api/userinteraction.h"

// Small reporting helpers of the link: printf-style texts and the framework's message boxes
// captioned "KYR".

/// printf-style formatting into a std::string.
std::string LinkFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Message box captioned with the application name; returns the answer.
platform::MessageResult LinkMessageBox(std::string_view text,
                                       platform::MessageButtons buttons = platform::MessageButtons::Ok,
                                       platform::MessageIcon icon = platform::MessageIcon::Warning);
