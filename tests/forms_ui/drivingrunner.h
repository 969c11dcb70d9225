#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "forms/ui/formdriver.h"

namespace winkyr_test {

/// Opens every modal form in a window and runs the test's script for its file on it; the script's
/// result is the form's (1 OK, 2 Cancel). Forms without a script are cancelled.
struct DrivingRunner : forms::FormRunner {
    std::map<std::string, std::function<int(forms::ui::FormDriver&, CxDialog&)>> scripts;
    std::vector<std::string> shown;
    int RunModal(CxDialog& form) override {
        const std::string file = std::filesystem::path(form.m_formFilePath).filename().string();
        shown.push_back(file);
        auto script = scripts.find(file);
        if (script == scripts.end())
            return 2;
        forms::ui::FormDriver driver(form);
        return script->second(driver, form);
    }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
};

}  // namespace winkyr_test
