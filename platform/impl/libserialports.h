#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/serialport.h"

namespace platform {

/// The machine's serial ports through libserialport.
class LibSerialPorts final : public SerialPorts {
public:
    std::vector<std::string> List() override;
    std::unique_ptr<SerialPort> Open(const std::string& name) override;
};

}  // namespace platform
