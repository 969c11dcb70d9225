#include "forms/ui/qtformrunner.h"

#include <memory>

#include <QApplication>
#include <QObject>

#include "forms/cxdialog.h"
#include "forms/ui/formdialog.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"

namespace forms::ui {

int QtFormRunner::RunModal(CxDialog& form) {
    int result = 2;
    platform::GetUiThread().Run([&] {
        FormDialog dialog(form);
        const int code = dialog.exec();
        result = code == 1 ? 1 : 2;
    });
    return result;
}

void QtFormRunner::ShowModeless(std::unique_ptr<CxDialog> form) {
    // Shared only to cross to the user-interface thread (a std::function must be copyable): from
    // then on the one owner is the window's destroyed handler, so the form goes with its window,
    // after the window's controls.
    std::shared_ptr<CxDialog> owned(std::move(form));
    platform::GetUiThread().Run([owned] {
        auto* dialog = new FormDialog(*owned);
        dialog->setAttribute(Qt::WA_DeleteOnClose, true);
        QObject::connect(dialog, &QObject::destroyed, [owned]() mutable { owned.reset(); });
        // A modal form blocks every window but its own children: a form opened from one (the
        // soil-layer form from the main soil form) runs modally in its turn, so that it takes input.
        if (QApplication::activeModalWidget() != nullptr) {
            dialog->exec();
            return;
        }
        dialog->show();
    });
}

void InstallQtFormRunner() {
    InstallFormRunner(std::make_unique<QtFormRunner>());
}

}  // namespace forms::ui
