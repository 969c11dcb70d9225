#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/serialport.h"

namespace platform {

/// The machine's serial ports through libserialport; other terminal devices named by their path
/// (such as the unit emulator's pseudo-terminal) open through the terminal interface.
class LibSerialPorts final : public SerialPorts {
public:
    std::vector<std::string> List() override;
    std::unique_ptr<SerialPort> Open(const std::string& name) override;
};

}  // namespace platform
