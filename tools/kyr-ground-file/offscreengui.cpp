/*
 * Brings Qt up without a display and ties the process-wide image codec to the object's lifetime.
 */
#include "tools/kyr-ground-file/offscreengui.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/api/services.h"
#include "platform/impl/qtimagecodec.h"

OffscreenGui::OffscreenGui(int& argc, char** argv) {
    // A display the caller set up is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Installed before the application is built, so messages from its start are filtered too.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    m_app = std::make_unique<QGuiApplication>(argc, argv);
    platform::InstallImageCodec(std::make_unique<platform::QtImageCodec>());
}

OffscreenGui::~OffscreenGui() {
    // Destructor body first, m_app after it: the application still exists here.
    platform::InstallImageCodec(nullptr);
}
