#include "app/pagesetup.h"

#include "platform/api/printing.h"

platform::PageSetup& AppPageSetup() {
    // Until the user chooses, pages are the size the user's printer or locale expects.
    static platform::PageSetup setup{platform::PageOrientation::Portrait, false, {}};
    return setup;
}
