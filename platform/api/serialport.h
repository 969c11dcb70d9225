#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class SerialParity { None, Odd, Even };

/// Line settings of a serial port. The instrument link always uses 8 data bits, no parity and one
/// stop bit; `ctsFlowControl` switches the port's CTS output flow control.
struct SerialSettings {
    int baud = 38400;
    int dataBits = 8;
    SerialParity parity = SerialParity::None;
    int stopBits = 1;
    bool ctsFlowControl = false;
};

/// One open serial port, owned exclusively by whoever opened it; closed when destroyed.
class SerialPort {
public:
    virtual ~SerialPort() = default;
    /// Applies the line settings; other settings of the port are kept. False when the port refuses them.
    virtual bool Configure(const SerialSettings& settings) = 0;
    /// Sizes the driver's receive and transmit queues in bytes; a backend that cannot size them accepts.
    virtual bool SetQueueSizes(unsigned receiveBytes, unsigned transmitBytes) = 0;
    /// Discards whatever was received and not yet read.
    virtual bool PurgeReceive() = 0;
    /// Reads up to buffer.size() bytes, waiting until all have arrived or `timeout` has passed since the
    /// call (0 returns what is already there). Returns the count read (fewer on a time-out, possibly 0),
    /// or -1 when the port failed.
    virtual int Read(std::span<std::byte> buffer, std::chrono::milliseconds timeout) = 0;
    /// Writes all bytes unless `timeout` passes first. Returns the count written, or -1 on failure.
    virtual int Write(std::span<const std::byte> data, std::chrono::milliseconds timeout) = 0;
};

/// Finds and opens the machine's serial ports.
class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    /// Names of the ports present, in a stable order, as Open accepts them.
    virtual std::vector<std::string> List() = 0;
    /// Opens an existing port for reading and writing, exclusively, in raw mode; nullptr when it cannot.
    virtual std::unique_ptr<SerialPort> Open(const std::string& name) = 0;
};

}  // namespace platform
