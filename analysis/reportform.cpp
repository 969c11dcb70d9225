/*
 * Loads forms with an analysis as owner and reads or writes their items by position. An item the
 * form lacks is skipped on writing and read as empty text, so callers need not test for it. Case
 * name, title and probe flags come through the analysis' pKyrDaq, which may be null.
 */
#include "analysis/reportform.h"

#include "analysis/analysishooks.h"
#include "analysis/kyranal.h"
#include "common/folders.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "instrument/kyrdaq.h"

std::unique_ptr<CxDialog> LoadAnalysisForm(KyrAnal& owner, const std::string& fileName) {
    auto form = std::make_unique<CxDialog>();
    // LoadForm takes no arguments, so the path, owner and program name have to be in place before
    // it is called.
    form->m_formFilePath = GetFactoryDataDir() + fileName;
    form->m_owner = &owner;
    form->m_programName = GetProgramName();
    if (!form->LoadForm())
        return nullptr;
    return form;
}

std::unique_ptr<CxDialog> LoadCaseForm(KyrAnal& owner, const std::string& fileName) {
    auto form = LoadAnalysisForm(owner, fileName);
    if (form)
        SetFormText(*form, 0, CaseNameOf(owner));
    return form;
}

// Stores the text without asking for a repaint; a form already on screen needs
// SetFormTextAndRedraw.
void SetFormText(CxDialog& form, int position, const std::string& text) {
    if (CxTextBox* box = form.TextBox(position))
        box->m_text = text;
}

void SetFormTextAndRedraw(CxDialog& form, int position, const std::string& text) {
    if (CxTextBox* box = form.TextBox(position))
        box->SetTextAndRedraw(text);
}

std::string FormText(const CxDialog& form, int position) {
    const CxTextBox* box = form.TextBox(position);
    return box != nullptr ? box->m_text : std::string();
}

std::string FormEditText(const CxDialog& form, int position) {
    CxEditBox* box = form.EditBox(position);
    return box != nullptr ? box->GetText() : std::string();
}

void SetFormEditText(CxDialog& form, int position, const std::string& text) {
    if (CxEditBox* box = form.EditBox(position))
        box->SetText(text);
}

void RedrawPlotCursors(CxDialog& form) {
    if (form.m_window != nullptr)
        form.m_window->PaintNow([&form](platform::Dc& dc) { form.DrawPlotCursors(dc); });
}

std::string CaseNameOf(const KyrAnal& analysis) {
    return analysis.pKyrDaq != nullptr ? analysis.pKyrDaq->CaseNameText() : std::string();
}

std::string CaseTitleOf(const KyrAnal& analysis) {
    return analysis.pKyrDaq != nullptr ? analysis.pKyrDaq->TITLE : std::string();
}

int ProbeInUse(const KyrAnal& analysis, int probe) {
    // Tested before the flag array is indexed: a probe outside 0 to kProbes - 1 counts as not in
    // use.
    if (analysis.pKyrDaq == nullptr || probe < 0 || probe >= KyrAnal::kProbes)
        return 0;
    return analysis.pKyrDaq->PROBE_USED_FLAG[static_cast<std::size_t>(probe)];
}

void MarkAnalysisDocumentModified(KyrAnal& analysis) {
    // Working on a local copy means that the hook tested is also the one called, even if the hooks
    // are replaced in between.
    const AnalysisHooks hooks = GetAnalysisHooks();
    if (hooks.markDocumentModified)
        hooks.markDocumentModified(analysis);
}
