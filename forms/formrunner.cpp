#include "forms/formrunner.h"

#include <atomic>

#include "forms/cxdialog.h"

namespace forms {

namespace {

class WindowlessRunner final : public FormRunner {
public:
    int RunModal(CxDialog& /*form*/) override { return 2; }
    void ShowModeless(CxDialog* form) override {
        // Nobody can see the form: it ends as if cancelled and deletes itself.
        form->OnCancel();
        delete form;
    }
};

WindowlessRunner g_windowless;
std::atomic<FormRunner*> g_runner{nullptr};

}  // namespace

FormRunner& GetFormRunner() {
    FormRunner* runner = g_runner.load();
    return runner != nullptr ? *runner : g_windowless;
}

void InstallFormRunner(std::unique_ptr<FormRunner> runner) {
    // Installed runners live to the end of the program, so references handed out stay valid.
    g_runner.store(runner.release());
}

}  // namespace forms
