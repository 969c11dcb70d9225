#include "forms/ui/qtformrunner.h"

#include <memory>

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

void QtFormRunner::ShowModeless(CxDialog* form) {
    platform::GetUiThread().Run([form] {
        auto* dialog = new FormDialog(*form);
        dialog->setAttribute(Qt::WA_DeleteOnClose, true);
        // The form goes with its window.
        QObject::connect(dialog, &QObject::destroyed, [form] { delete form; });
        dialog->show();
    });
}

void InstallQtFormRunner() {
    InstallFormRunner(std::make_unique<QtFormRunner>());
}

}  // namespace forms::ui
