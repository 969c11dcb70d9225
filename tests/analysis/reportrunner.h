#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/speechvoice.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/testing/formcontract.h"
#include "platform/api/services.h"
#include "platform/testing/recordingspeech.h"

/// Titles and curves of a plot.
struct PlotCopy {
    std::string title, xTitle, y1Title, y2Title;
    std::vector<PlotCurve> curves;
};

/// What one modal form showed when it closed.
struct ShownForm {
    std::string name;  ///< file name of the form
    std::vector<std::string> texts;
    std::vector<int> textVisible;
    std::vector<std::string> edits;
    std::vector<int> checks;
    std::vector<PlotCopy> plots;
    int result = 0;
};

/// Runs forms without windows: a test's action may work the form (click, type), then its result (1
/// OK, 2 Cancel) ends the run; every run is kept.
class ReportRunner final : public forms::FormRunner {
public:
    using Action = std::function<int(CxDialog&)>;
    explicit ReportRunner(std::vector<ShownForm>* shown, Action* action) : m_shown(shown), m_action(action) {}
    int RunModal(CxDialog& form) override {
        const int result = *m_action ? (*m_action)(form) : 1;
        ShownForm s;
        const std::string& path = form.m_formFilePath;
        s.name = path.substr(path.find_last_of('/') + 1);
        for (int k = 0; CxTextBox* box = form.TextBox(k); ++k) {
            s.texts.push_back(box->m_text);
            s.textVisible.push_back(box->m_visible);
        }
        for (int k = 0; CxEditBox* box = form.EditBox(k); ++k)
            s.edits.push_back(box->GetText());
        for (int k = 0; CxButton* button = form.Button(k); ++k)
            s.checks.push_back(button->m_checked);
        for (int k = 0; CxPlot* plot = form.Plot(k); ++k) {
            PlotCopy copy{plot->m_title, plot->m_xTitle, plot->m_y1Title, plot->m_y2Title, {}};
            copy.curves.assign(plot->m_curves.begin(),
                               plot->m_curves.begin() + std::clamp(plot->m_curveCount, 0, 64));
            s.plots.push_back(std::move(copy));
        }
        s.result = result;
        m_shown->push_back(std::move(s));
        return result;
    }
    void ShowModeless(std::unique_ptr<CxDialog> /*form*/) override {}

private:
    std::vector<ShownForm>* m_shown;
    Action* m_action;
};

/// Clicks button `position` as the form window does: the check box toggles (a radio button is
/// selected), then the click callback runs.
inline void ClickButton(CxDialog& form, int position) {
    CxButton* button = form.Button(position);
    if (button->m_buttonType == CxButton::kCheckBox)
        button->m_checked = button->m_checked ? 0 : 1;
    else if (button->m_buttonType == CxButton::kRadio || button->m_buttonType == CxButton::kRadioFirst)
        for (int k = 0; CxButton* other = form.Button(k); ++k)
            if (other->m_buttonType == CxButton::kRadio || other->m_buttonType == CxButton::kRadioFirst)
                other->m_checked = other == button ? 1 : 0;
    form.OnButtonCommand(button->ControlId());
}

/// Types `text` into edit item `position`, raising its change as the window does.
inline void TypeInto(CxDialog& form, int position, const std::string& text) {
    CxEditBox* edit = form.EditBox(position);
    edit->SetText(text);
    form.OnEditChange(edit->ControlId());
}

/// Report forms from the staged installation, run by a ReportRunner; speech recorded.
class ReportServices {
public:
    ReportServices() {
        forms::InstallFormRunner(std::make_unique<ReportRunner>(&shown, &action));
        common::SetFactoryDataDir(forms::testing::InstallationRoot() + "/dataf/");
        auto speech = std::make_unique<platform::testing::RecordingSpeech>();
        m_speech = speech.get();
        platform::InstallSpeech(std::move(speech));
        g_SpeechVoice.SetVoiceIndex(0);
        g_SpeechVoice.Create();
    }
    ~ReportServices() {
        g_SpeechVoice.Disable();
        platform::InstallSpeech(nullptr);
        common::SetFactoryDataDir("");
        forms::InstallFormRunner(nullptr);
    }
    ReportServices(const ReportServices&) = delete;
    ReportServices& operator=(const ReportServices&) = delete;

    std::string LastSpoken() const {
        const auto texts = m_speech->SpokenTexts();
        return texts.empty() ? std::string() : texts.back();
    }
    std::vector<std::string> Spoken() const { return m_speech->SpokenTexts(); }

    std::vector<ShownForm> shown;
    ReportRunner::Action action;

private:
    platform::testing::RecordingSpeech* m_speech = nullptr;
};
