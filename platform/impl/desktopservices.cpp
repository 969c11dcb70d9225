#include "platform/impl/desktopservices.h"

#include <memory>

#include <QCoreApplication>

#include "platform/api/services.h"
#include "platform/impl/espeakspeech.h"
#include "platform/impl/libftdiusblink.h"
#include "platform/impl/libserialports.h"
#include "platform/impl/qtcolordialogs.h"
#include "platform/impl/qtfiledialogs.h"
#include "platform/impl/qtsettings.h"
#include "platform/impl/qtshell.h"
#include "platform/impl/qtsound.h"
#include "platform/impl/qtuithread.h"
#include "platform/impl/qtuserinteraction.h"
#include "platform/impl/statussink.h"

namespace platform {

StatusSink& InstallDesktopServices(const std::string& installRoot) {
    auto* sink = new StatusSink(QCoreApplication::instance());
    auto uiThread = std::make_unique<QtUiThread>();
    UiThread& ui = *uiThread;
    // Installed services stay alive until the program ends, so the references below stay valid.
    InstallUiThread(std::move(uiThread));
    InstallUserInteraction(std::make_unique<QtUserInteraction>(ui, sink));
    InstallSpeech(std::make_unique<EspeakSpeech>(ui));
    const bool hasSlash = !installRoot.empty() && installRoot.back() == '/';
    InstallSound(std::make_unique<QtSound>(ui, installRoot + (hasSlash ? "sounds" : "/sounds")));
    InstallSettings(std::make_unique<QtSettings>());
    InstallShell(std::make_unique<QtShell>());
    InstallFileDialogs(std::make_unique<QtFileDialogs>(ui));
    InstallColorDialogs(std::make_unique<QtColorDialogs>(ui));
    InstallSerialPorts(std::make_unique<LibSerialPorts>());
    InstallUsbLink(std::make_unique<LibFtdiUsbLink>());
    return *sink;
}

}  // namespace platform
