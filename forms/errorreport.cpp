#include "forms/errorreport.h"

#include <memory>

#include "common/folders.h"
#include "common/programname.h"
#include "common/programsettings.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "platform/api/services.h"
#include "platform/api/sound.h"

namespace {

constexpr const char* kCaption = "Dravik Error Report";
constexpr int kMaxLines = 16;

enum class ReportKind { Lines, LinesNoCaption, WholeText };

int RunReport(const char* formFile, const std::string& text, ReportKind kind) {
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = GetFactoryDataDir() + formFile;
    form->m_owner = nullptr;
    form->m_programName = kProgramName;
    if (kind != ReportKind::LinesNoCaption)
        form->m_caption = kCaption;
    if (!form->LoadForm())
        return 0;
    if (kind == ReportKind::WholeText) {
        if (CxEditBox* edit = form->EditBox(1))
            edit->SetText(text);
    } else {
        forms::FillReportLines(*form, text);
    }
    if (g_SoundEffects)
        platform::GetSound().PlayEffect(0);
    return form->DoModal() == 1 ? 1 : 0;
}

}  // namespace

namespace forms {

void FillReportLines(CxDialog& form, const std::string& text) {
    int placed = 0;
    std::size_t start = 0;
    while (placed < kMaxLines) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size()) {
                if (CxTextBox* box = form.TextBox(placed))
                    box->m_text = text.substr(start);
            }
            break;
        }
        if (CxTextBox* box = form.TextBox(placed))
            box->m_text = text.substr(start, end - start);
        ++placed;
        start = end + 1;
    }
}

}  // namespace forms

int ShowErrorReport(const std::string& text) {
    return RunReport("ERROR_RP.DFE", text, ReportKind::Lines);
}

int ShowAbortCounter(const std::string& text) {
    return RunReport("ABRT_CNT.DFE", text, ReportKind::LinesNoCaption);
}

int ShowErrorReportText(const std::string& text) {
    return RunReport("ERROR_RPX.DFE", text, ReportKind::WholeText);
}
