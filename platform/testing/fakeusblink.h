#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/usblink.h"

namespace platform::testing {

/// A USB serial-converter driver with scripted devices. A device with a terminal path carries its
/// bytes over that terminal (a pseudo-terminal whose other side is a unit emulator) and passes its
/// baud rate on to it; a device without one never answers. Counts the calls tests look at.
class FakeUsbLink final : public UsbLink {
public:
    struct Device {
        UsbDeviceInfo info;
        std::string ttyPath;
    };
    struct Counters {
        int lists = 0;
        int opens = 0;
        int closes = 0;
        int resets = 0;
        int cycles = 0;
        int lastBaud = 0;
        std::vector<int> openedIndexes;
    };

    FakeUsbLink();
    void SetDevices(std::vector<Device> devices);
    /// Makes ListDevices fail as a driver that cannot enumerate.
    void SetListFails(bool fails);
    void SetResetFails(bool fails);
    void SetCycleFails(bool fails);
    Counters Calls() const;

    std::optional<std::vector<UsbDeviceInfo>> ListDevices() override;
    std::unique_ptr<UsbDevice> Open(int index) override;

    struct State {
        mutable std::mutex mutex;
        std::vector<Device> devices;
        bool listFails = false;
        bool resetFails = false;
        bool cycleFails = false;
        Counters calls;
    };

private:
    std::shared_ptr<State> m_state;
};

}  // namespace platform::testing
