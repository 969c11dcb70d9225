#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/documenthost.h"
#include "forms/cxdialog.h"
#include "forms/formrunner.h"

namespace winkyr_test {

/// The window layer as a document sees it in a test: no windows, one document.
class NoWindowsHost final : public DocumentHost {
public:
    void ConfirmKeepOtherCases() override {}
    std::vector<CaseView*> CaseViews(const KYRDoc&) override { return {}; }
    void OpenCaseView(KYRDoc&) override {}
    void TileChildWindows() override {}
    void SendToViews(KYRDoc&, const void*, int, int) override {}
    void RefreshView(CaseView&) override {}
    void CloseDocument(KYRDoc&) override {}
    int DocumentCount() override { return 1; }
    void AddToRecentFiles(const std::string&) override {}
    void SetToolbars(int, int) override {}
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

/// Runs every modal form through `script`, which plays the user and returns 1 (OK) or 2 (Cancel).
class ScriptedFormRunner final : public forms::FormRunner {
public:
    explicit ScriptedFormRunner(std::function<int(CxDialog&)> script) : m_script(std::move(script)) {}
    int RunModal(CxDialog& form) override { return m_script(form); }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}

private:
    std::function<int(CxDialog&)> m_script;
};

}  // namespace winkyr_test
