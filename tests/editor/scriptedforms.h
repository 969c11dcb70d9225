#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/cxdialog.h"
#include "forms/formrunner.h"

namespace editortest {

/// Answers the modal forms in turn with the steps of a script, without windows; a form without a
/// step is cancelled. Keeps the names of the forms it was shown.
class ScriptedForms final : public forms::FormRunner {
public:
    using Step = std::function<int(CxDialog&)>;
    int RunModal(CxDialog& form) override {
        shown.push_back(form.m_formName);
        if (steps.empty())
            return 2;
        Step step = std::move(steps.front());
        steps.pop_front();
        return step(form);
    }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}

    std::deque<Step> steps;
    std::vector<std::string> shown;
};

}  // namespace editortest
