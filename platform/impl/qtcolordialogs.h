#pragma once

#include "platform/api/colordialogs.h"

namespace platform {

class UiThread;

/// Qt's colour dialog, run on the user-interface thread.
class QtColorDialogs final : public ColorDialogs {
public:
    explicit QtColorDialogs(UiThread& ui) : m_ui(ui) {}
    std::optional<Color> ChooseColor(Color initial, const std::string& title) override;

private:
    UiThread& m_ui;
};

}  // namespace platform
