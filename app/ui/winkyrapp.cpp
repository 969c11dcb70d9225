#include "app/ui/winkyrapp.h"

#include <cstdio>
#include <string>

#include <QApplication>

#include "app/ui/bitmaps.h"
#include "app/ui/ckyrapp.h"
#include "app/ui/cmainframe.h"
#include "app/ui/terminationsignals.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/programname.h"
#include "forms/ui/qtformrunner.h"
#include "instrument/calibration/textviewhook.h"
#include "instrument/calibration/ui/ctextview.h"
#include "platform/api/services.h"
#include "platform/api/userinteraction.h"
#include "platform/impl/desktopservices.h"
#include "platform/impl/drawingservices.h"

namespace {

void ReportFolderProblem(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
    KyrMessageBox(message, platform::MessageButtons::Ok, platform::MessageIcon::Error);
}

}  // namespace

int RunWinKyr(QApplication& app) {
    // The application object has taken the C library's locale from the user's environment: files
    // keep the C conventions for numbers.
    common::KeepCNumericLocale();
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    platform::StatusSink& status = platform::InstallDesktopServices(common::InstallRoot());
    platform::InstallDrawingServices();
    forms::ui::InstallQtFormRunner();
    InstallTextViewHook([](const std::string& title, const std::string& text) {
        CTextView view(QApplication::activeWindow());
        view.sTitle = title;
        view.sText = text;
        view.exec();
    });
    ChooseIconTheme();

    if (const std::string problem = common::CheckInstallRoot(); !problem.empty()) {
        ReportFolderProblem(problem);
        return 1;
    }
    // Without a writable user folder the program still shows its data; what it cannot store it
    // reports when it tries.
    if (const std::string problem = common::SeedUserRoot(); !problem.empty())
        ReportFolderProblem(problem);

    // A session ending while the start dialog or any other window waits ends the program too.
    TerminationSignalRoute termination;
    CKYRApp theApp;
    if (!theApp.InitInstance(QApplication::arguments(), status)) {
        theApp.ExitInstance();
        return 0;
    }
    CloseOnTerminationSignals(*theApp.Frame());
    const int code = app.exec();
    theApp.ExitInstance();
    return code;
}
