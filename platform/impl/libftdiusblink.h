#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/api/usblink.h"

namespace platform {

/// USB serial converters through libftdi1 (FTDI's default vendor and product ids).
class LibFtdiUsbLink final : public UsbLink {
public:
    std::optional<std::vector<UsbDeviceInfo>> ListDevices() override;
    std::unique_ptr<UsbDevice> Open(int index) override;
};

}  // namespace platform
