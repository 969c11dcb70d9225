#pragma once

#include <memory>

#include "platform/api/clipboard.h"
#include "platform/api/glcontext.h"
#include "platform/api/image.h"
#include "platform/api/printing.h"
#include "platform/api/services.h"
#include "platform/impl/drawingservices.h"
#include "tests/platform/qtapplication.h"

namespace winkyr_test {

/// The desktop's drawing services (image codec, clipboard, printing, off-screen OpenGL) for the
/// length of a scope, on the test program's QApplication; the quiet stand-ins come back when the
/// scope ends, also when a failed assertion leaves a test early. Backends a test installs after
/// this one (a recording clipboard) must end before it.
class ScopedDrawingServices {
public:
    ScopedDrawingServices() {
        TestApplication();
        platform::InstallDrawingServices();
    }
    ~ScopedDrawingServices() {
        platform::Install(std::unique_ptr<platform::ImageCodec>());
        platform::Install(std::unique_ptr<platform::Clipboard>());
        platform::Install(std::unique_ptr<platform::Printing>());
        platform::Install(std::unique_ptr<platform::GlContextFactory>());
    }
    ScopedDrawingServices(const ScopedDrawingServices&) = delete;
    ScopedDrawingServices& operator=(const ScopedDrawingServices&) = delete;
};

}  // namespace winkyr_test
