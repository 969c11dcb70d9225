#pragma once

namespace platform {
struct PageSetup;
}

/// The page set-up that Print Setup edits and every print of the program uses. User-interface
/// thread only.
platform::PageSetup& AppPageSetup();
