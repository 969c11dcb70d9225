#include "forms/formrunner.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "forms/cxdialog.h"

namespace forms {

namespace {

class WindowlessRunner final : public FormRunner {
public:
    int RunModal(CxDialog& /*form*/) override { return 2; }
    void ShowModeless(std::unique_ptr<CxDialog> form) override {
        // Nobody can see the form: it ends as if cancelled and goes.
        form->OnCancel();
    }
};

WindowlessRunner g_windowless;
std::atomic<FormRunner*> g_runner{nullptr};
std::mutex g_keptMutex;
std::vector<std::unique_ptr<FormRunner>>& Kept() {
    static std::vector<std::unique_ptr<FormRunner>> kept;
    return kept;
}

}  // namespace

FormRunner& GetFormRunner() {
    FormRunner* runner = g_runner.load();
    return runner != nullptr ? *runner : g_windowless;
}

void InstallFormRunner(std::unique_ptr<FormRunner> runner) {
    // Installed runners live to the end of the program, so references handed out stay valid.
    FormRunner* raw = runner.get();
    if (runner != nullptr) {
        std::lock_guard lock(g_keptMutex);
        Kept().push_back(std::move(runner));
    }
    g_runner.store(raw);
}

void Install(std::unique_ptr<FormRunner> runner) {
    InstallFormRunner(std::move(runner));
}

}  // namespace forms
