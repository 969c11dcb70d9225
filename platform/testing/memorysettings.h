#pragma once

#include "platform/api/memorysettings.h"

namespace platform::testing {

/// The in-memory profile, which is also the services' stand-in.
using MemorySettings = platform::MemorySettings;

}  // namespace platform::testing
