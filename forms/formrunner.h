#pragma once

#include <memory>

class CxDialog;

namespace forms {

/// Runs forms in windows. The widget layer installs the real one at start-up; until then forms
/// have no window: a modal run answers Cancel (2) and a modeless form is cancelled at once.
class FormRunner {
public:
    virtual ~FormRunner() = default;
    /// Runs the form modally and returns 1 for OK, 2 for Cancel. Callable from any thread: a
    /// worker waits while the user-interface thread runs the form.
    virtual int RunModal(CxDialog& form) = 0;
    /// Opens the form's window and returns at once. The runner owns the form from here on and
    /// deletes it when its window closes.
    virtual void ShowModeless(std::unique_ptr<CxDialog> form) = 0;
};

FormRunner& GetFormRunner();
/// Takes ownership; nullptr restores the windowless runner.
void InstallFormRunner(std::unique_ptr<FormRunner> runner);
/// InstallFormRunner under the name platform::testing::ScopedService looks for.
void Install(std::unique_ptr<FormRunner> runner);

}  // namespace forms
