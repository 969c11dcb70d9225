#pragma once

#include <cstddef>
#include <cstdint>

class CxDialog;

namespace forms {

/// The header word that holds the groups hidden at opening (the first reserved word).
inline constexpr std::size_t kHiddenGroupsWord = 6;

/// The groups that the form's owner hides when the form opens, as the form's author noted them
/// for previews (the source line "hidden_at_opening"): bit g stands for group g, 1 to 15. The
/// first reserved header word holds them; the program never reads it, since owners decide at
/// run time.
std::uint16_t GroupsHiddenAtOpening(const CxDialog& form);

/// Prepares a loaded form to be looked at without its owner: hides the groups hidden at opening
/// and fills every item with sample contents.
void PrepareForPreview(CxDialog& form);

}  // namespace forms
