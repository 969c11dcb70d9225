#include "platform/impl/drawingservices.h"

#include <memory>

#include "platform/api/services.h"
#include "platform/impl/osmesacontext.h"
#include "platform/impl/qtclipboard.h"
#include "platform/impl/qtimagecodec.h"
#include "platform/impl/qtprinting.h"

namespace platform {

void InstallDrawingServices() {
    InstallImageCodec(std::make_unique<QtImageCodec>());
    InstallClipboard(std::make_unique<QtClipboard>());
    InstallPrinting(std::make_unique<QtPrinting>());
    InstallGlContextFactory(std::make_unique<OsMesaContextFactory>());
}

}  // namespace platform
