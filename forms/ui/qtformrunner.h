#pragma once

#include "forms/formrunner.h"

namespace forms::ui {

/// Runs forms in toolkit windows on the user-interface thread; a worker that opens a modal form
/// waits while the user-interface thread runs it. A modeless form opened while a modal window is
/// up runs modally until it closes, since the modal window would block it.
class QtFormRunner final : public FormRunner {
public:
    int RunModal(CxDialog& form) override;
    void ShowModeless(std::unique_ptr<CxDialog> form) override;
};

/// Installs QtFormRunner as the program's form runner (after the application object exists).
void InstallQtFormRunner();

}  // namespace forms::ui
