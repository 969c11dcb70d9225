#pragma once

#include <string>

class CxDialog;

// Short multi-line reports shown in forms of their own instead of message boxes.

/// Shows the text (lines separated by line feeds, at most 16) in the error report form
/// ERROR_RP.DFE of the factory data folder, one line per text box. 1 when closed with OK, else 0
/// (also when the form cannot be loaded).
int ShowErrorReport(const std::string& text);
/// The same with the form ABRT_CNT.DFE and no caption.
int ShowAbortCounter(const std::string& text);
/// The whole text, line feeds included, in the second edit box of ERROR_RPX.DFE.
int ShowErrorReportText(const std::string& text);

namespace forms {
/// Puts the lines of a report into the form's text boxes: line k into text box k, at most 16 lines;
/// a last line without line feed counts when it is not empty. Lines are not trimmed.
void FillReportLines(CxDialog& form, const std::string& text);
}  // namespace forms
