#pragma once

#include <optional>
#include <string>

#include "platform/api/geometrytypes.h"

namespace platform {

/// The desktop's colour chooser. Called on the user-interface thread.
class ColorDialogs {
public:
    virtual ~ColorDialogs() = default;
    /// The chosen colour, starting from `initial`, or nullopt when the user cancelled: a cancelled
    /// choice must change nothing.
    virtual std::optional<Color> ChooseColor(Color initial, const std::string& title) = 0;
};

}  // namespace platform
