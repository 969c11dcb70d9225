#pragma once

#include <memory>

namespace platform {
class UsbDevice;
}

/// A check of the unit's USB serial converter without the instrument link: open the first
/// converter, list the names of the attached ones, close it again. Each step says what it found in
/// a message. It serves when a converter is set up: its commands are those of the developer layout.
class CUsbCom {
public:
    CUsbCom();
    ~CUsbCom();
    CUsbCom(const CUsbCom&) = delete;
    CUsbCom& operator=(const CUsbCom&) = delete;

    /// Opens the first converter of the driver's list: "Handle is: N" (N, a number above 0 that
    /// tells this opening from others), "Open Failed!", or "Already Open..." while one is held.
    void Open();
    /// The names of the first two attached converters, one message each; "Nothing..." when the
    /// driver cannot list them.
    void ListDevices();
    /// Closes the converter held: "Device CLOSED", or "Device is not open...".
    void Close();

    /// The number of the converter held, 0 when none is.
    int Handle() const { return m_handle; }

private:
    std::unique_ptr<platform::UsbDevice> m_device;
    int m_handle = 0;
};

/// The program's one converter check.
extern CUsbCom g_UsbCom;
