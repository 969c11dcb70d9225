#pragma once

#include <string>

#include "common/appglobals.h"
#include "common/elementdefaults.h"
#include "common/functiontables.h"
#include "common/programsettings.h"
#include "common/statustext.h"

// Application-wide name tables, setting defaults and run-time state. Each group lives in its own
// header beside its reset; the link state is the instrument folder's (instrument/linkglobals.h).

/// Fills the name tables and puts every group of this folder back to its start-up values, at the
/// very start of the program, before the configuration file is read: function tables, program
/// settings, element defaults with colour preset 1, the developer layout flag and the link status
/// picture; ends with the plotted quantities of function 0. The state of the subsystems (program
/// modes, open cases, development options) starts with the program and is theirs to reset.
void InitAppDefaults();

/// Speaks the text, and shows it in a message box when it cannot be spoken.
void SpeakOrMessageBox(const std::string& text);
