#pragma once

#include <QApplication>

#include "common/cformat.h"

namespace winkyr_test {

/// The one QApplication of a test program, made on first use on the calling (main) thread and kept
/// to the end of the program, as the widgets and queued calls of later tests expect.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "winkyr-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return existing;
        auto* made = new QApplication(argc, argv);
        // As the program does once its application object exists.
        common::KeepCNumericLocale();
        return made;
    }();
    return *app;
}

}  // namespace winkyr_test
