#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// One entry of the USB serial converter's device list.
struct UsbDeviceInfo {
    std::uint32_t flags = 0;
    std::uint32_t type = 0;
    std::uint32_t id = 0;  ///< vendor id in the high 16 bits, product id in the low 16 bits
    std::uint32_t locationId = 0;
    std::string serialNumber;  ///< at most 15 characters
    std::string description;   ///< at most 63 characters; the instrument names itself here
};

enum class UsbParity { None, Odd, Even, Mark, Space };
enum class UsbFlowControl { None, RtsCts, DtrDsr, XonXoff };

/// Purge masks of Purge; may be combined.
inline constexpr unsigned kUsbPurgeRx = 1;
inline constexpr unsigned kUsbPurgeTx = 2;

/// One open USB serial converter (the subset of its driver the instrument link uses). Every call
/// returns true when the driver accepted it. Closed when destroyed.
class UsbDevice {
public:
    virtual ~UsbDevice() = default;
    /// Any rate the converter can approximate, including the non-standard ones of the instrument.
    virtual bool SetBaudRate(int baud) = 0;
    virtual bool SetDataCharacteristics(int dataBits, int stopBits, UsbParity parity) = 0;
    virtual bool SetFlowControl(UsbFlowControl flow, std::uint8_t xon, std::uint8_t xoff) = 0;
    /// Read and write time-outs in milliseconds for Read and Write.
    virtual bool SetTimeouts(int readMs, int writeMs) = 0;
    /// USB transfer sizes in bytes.
    virtual bool SetUsbParameters(unsigned inTransferSize, unsigned outTransferSize) = 0;
    virtual bool Purge(unsigned mask) = 0;
    /// Resets the device's port; false when the driver refuses.
    virtual bool ResetPort() = 0;
    /// Simulates unplugging and replugging the device; the handle must be closed and reopened after it.
    virtual bool CyclePort() = 0;
    /// Reads up to buffer.size() bytes, waiting until all arrived or the read time-out passed. Returns
    /// the count read (fewer on a time-out), or -1 when the device failed.
    virtual int Read(std::span<std::byte> buffer) = 0;
    /// Writes the bytes; returns the count written, or -1 on failure.
    virtual int Write(std::span<const std::byte> data) = 0;
};

/// The USB serial converter driver: device list and open by list index.
class UsbLink {
public:
    virtual ~UsbLink() = default;
    /// The devices attached now, in driver order; nullopt when the driver cannot list them.
    virtual std::optional<std::vector<UsbDeviceInfo>> ListDevices() = 0;
    /// Opens the device at `index` of the last list; nullptr when it cannot.
    virtual std::unique_ptr<UsbDevice> Open(int index) = 0;
};

}  // namespace platform
