#pragma once

#include <memory>
#include <string>

#include "platform/api/serialport.h"

namespace platform {

/// A serial port on the terminal device at `path` through the operating system's terminal interface
/// (raw mode, exclusive lock, any baud rate); nullptr when it cannot be opened. Serves the devices
/// the serial library does not know, above all the pseudo-terminal of the unit emulator.
std::unique_ptr<SerialPort> OpenTtySerialPort(const std::string& path);

}  // namespace platform
