#include "instrument/linkmessages.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/api/services.h"

std::string LinkFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

platform::MessageResult LinkMessageBox(std::string_view text, platform::MessageButtons buttons,
                                       platform::MessageIcon icon) {
    return platform::GetUserInteraction().ShowMessage(text, "KYR", buttons, icon);
}
