#include "forms/formpreview.h"

#include "forms/cxdialog.h"

namespace forms {

std::uint16_t GroupsHiddenAtOpening(const CxDialog& form) {
    const auto words = form.Words();
    if (words.size() <= kHiddenGroupsWord)
        return 0;
    // Group 0 is always shown.
    return static_cast<std::uint16_t>(words[kHiddenGroupsWord]) & 0xFFFEu;
}

void PrepareForPreview(CxDialog& form) {
    const std::uint16_t hidden = GroupsHiddenAtOpening(form);
    for (int group = 1; group < 16; ++group) {
        if ((hidden >> group) & 1u)
            form.ShowGroup(group, 0);
    }
    for (const auto& item : form.Items())
        item->FillSample();
}

}  // namespace forms
