#pragma once

#include <memory>
#include <string>

class CxDialog;
class KyrAnal;

// What the analysis' report forms share: loading a form of the factory data folder with the
// analysis as owner, and reading and writing items by their position.

/// The form `fileName` of the factory data folder, loaded with the analysis as owner and the
/// program name as footer; nullptr when it does not load (the form engine has said why).
std::unique_ptr<CxDialog> LoadAnalysisForm(KyrAnal& owner, const std::string& fileName);
/// LoadAnalysisForm with the case name in text item 0, as the reports and the case's forms show it.
std::unique_ptr<CxDialog> LoadCaseForm(KyrAnal& owner, const std::string& fileName);
/// Sets text item `position` (nothing when the form lacks it).
void SetFormText(CxDialog& form, int position, const std::string& text);
/// Sets text item `position` and repaints it at once when the form is open.
void SetFormTextAndRedraw(CxDialog& form, int position, const std::string& text);
/// The text of text item `position`, empty when the form lacks it.
std::string FormText(const CxDialog& form, int position);
/// The text of edit item `position`, empty when the form lacks it.
std::string FormEditText(const CxDialog& form, int position);
void SetFormEditText(CxDialog& form, int position, const std::string& text);
/// Draws the cursors of the form's plots and their read-outs when the form is open.
void RedrawPlotCursors(CxDialog& form);
/// Case name and title of the analysis' acquisition (empty without one).
std::string CaseNameOf(const KyrAnal& analysis);
std::string CaseTitleOf(const KyrAnal& analysis);
/// Nonzero when the acquisition marks probe j as in use (no acquisition: none in use).
int ProbeInUse(const KyrAnal& analysis, int probe);
/// Marks the case document modified through the document's hook.
void MarkAnalysisDocumentModified(KyrAnal& analysis);
