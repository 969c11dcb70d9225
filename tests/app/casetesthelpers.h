#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/documenthost.h"
#include "common/cformat.h"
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
    void CopyViewPlot(CaseView&) override {}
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

/// A parameter file that carries its electrodes, as the default case configurations do: the meter
/// at (0, meterY) and a straight line of probe rods `spacing` feet apart along x (current return at
/// 4 spacings, the three yellow probes at 1 to 3, the three blue ones at -1 to -3), in feet.
inline std::string ProbeLineParameterFile(double spacing, double meterY) {
    const auto record = [](const std::string& code, const std::string& name, const std::string& group,
                           const std::string& conductor, const std::vector<double>& parameters) {
        std::string text = "ELECTRODE " + code + "\r\nNAME " + name + "\r\nGROUP " + group +
                           "\r\nGND_LAYER 0\r\nCOND_NAME " + conductor + "\r\nCOND_SIZE " +
                           (conductor == "N/A" ? "N/A" : "3/4") + "\r\nPARAMETERS " +
                           std::to_string(parameters.size()) + "\r\n";
        for (double value : parameters)
            text += common::CFormat(" %.5f\r\n", value);
        return text + "END\r\n";
    };
    std::string text = "KYR_STANDARD_DATA_FILE_V98\r\nTITLE Probe line\r\n";
    text += record("KYR_POS", "KYR Position", "", "N/A", {0.0, meterY});
    const std::pair<const char*, double> probes[] = {{"CURR-RET", 4}, {"PROBE-1Y", 3},  {"PROBE-2Y", 2},
                                                     {"PROBE-3Y", 1}, {"PROBE-1B", -3}, {"PROBE-2B", -2},
                                                     {"PROBE-3B", -1}};
    for (const auto& [group, at] : probes)
        text += record("SGR_ROD", group, group, "COP_CLAD", {at * spacing, 0.0, 0.0, 2.0, 1.0});
    return text + "END\r\n";
}

}  // namespace winkyr_test
