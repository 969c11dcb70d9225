/*
 * Restores and checks the complex-image controls of the multilayer soil. Both methods take the
 * defaults from a freshly built MultilayerSoilControls, so the initialisers in the struct stay the
 * one place where they are set. The check tests each control by itself and gathers the reasons, so
 * that several resets lead to a single message.
 */
#include "solver/multilayersoilcontrols.h"

#include <string>

#include "common/messagebox.h"

void MultilayerSoilControls::SetDefaultSoilControls() {
    const MultilayerSoilControls defaults;
    nComplexImages = defaults.nComplexImages;
    nKernelSamples = defaults.nKernelSamples;
    dKernelRangeFactor = defaults.dKernelRangeFactor;
}

int MultilayerSoilControls::CheckComplexImageParameters() {
    const MultilayerSoilControls defaults;
    std::string text = "Invalid Complex Image Parameters\r\n\r\n";
    bool reset = false;
    if (nComplexImages < kFewestImages || nComplexImages > kMostImages) {
        nComplexImages = defaults.nComplexImages;
        text +=
            "Number of Complex Images is Outside Permissible Range\r\nPermissible Range is 4 to 12\r\n\r\n";
        reset = true;
    }
    if (nKernelSamples < kFewestSamples || nKernelSamples > kMostSamples) {
        nKernelSamples = defaults.nKernelSamples;
        text +=
            "Number of Kernel Samples is Outside Permissible Range\r\nPermissible Range is 100 to "
            "10000\r\n\r\n";
        reset = true;
    }
    // Written so that a range factor that is not a number is reset too.
    if (!(dKernelRangeFactor >= kSmallestRangeFactor && dKernelRangeFactor <= kLargestRangeFactor)) {
        dKernelRangeFactor = defaults.dKernelRangeFactor;
        text += "Kernel Range Factor is Outside Permissible Range\r\nPermissible Range is 0.5 to 20\r\n\r\n";
        reset = true;
    }
    if (!reset)
        return 1;
    // Reached after any reset: 3 images, for example, become 8 and turn the search on again, while
    // a valid sample count is kept.
    iRangeSearch = defaults.iRangeSearch;
    KyrMessageBox(text + "(Assuming Default Values)");
    return 0;
}
