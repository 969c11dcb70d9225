#include "common/messagebox.h"

#include "platform/api/services.h"

platform::MessageResult KyrMessageBox(std::string_view text, platform::MessageButtons buttons,
                                      platform::MessageIcon icon) {
    return platform::GetUserInteraction().ShowMessage(text, kMessageBoxCaption, buttons, icon);
}
