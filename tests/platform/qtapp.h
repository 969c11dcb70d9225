#pragma once

#include <QApplication>

namespace platform_test {

/// Creates the Qt application object once for the whole test program (tests run offscreen); it
/// lives until the program ends.
inline void EnsureQtApp() {
    if (QCoreApplication::instance())
        return;
    // No display in test runs: draw off screen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace platform_test
