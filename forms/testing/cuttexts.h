#pragma once

#include <string>

#include "platform/api/dc.h"

class CxDialog;

namespace forms::testing {

/// The texts that the form's labels, text boxes, tables (headings and cells), editable grids and draw
/// boxes show cut in its window as the form stands now, with the contents its code has filled in:
/// each such item draws itself with the window's transform through `measuring`, a context that
/// measures text as the window's does. One line per cut text; empty when every text shows whole.
std::string CutTexts(CxDialog& form, platform::Dc& measuring);

}  // namespace forms::testing
