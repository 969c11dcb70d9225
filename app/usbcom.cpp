#include "app/usbcom.h"

#include <cstddef>
#include <string>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "platform/api/services.h"
#include "platform/api/usblink.h"

namespace {

// The driver's list hands each name over in a buffer of this size, its terminating zero included.
constexpr std::size_t kNameBuffer = 64;
// Names shown: the list is read into two such buffers.
constexpr std::size_t kNamesShown = 2;

int g_lastHandle = 0;

}  // namespace

CUsbCom g_UsbCom;

CUsbCom::CUsbCom() = default;
CUsbCom::~CUsbCom() = default;

void CUsbCom::Open() {
    if (m_device) {
        KyrMessageBox("Already Open...");
        return;
    }
    m_device = platform::GetUsbLink().Open(0);
    if (!m_device) {
        KyrMessageBox("Open Failed!");
        return;
    }
    m_handle = ++g_lastHandle;
    KyrMessageBox(common::CFormat("Handle is: %d", m_handle));
}

void CUsbCom::ListDevices() {
    const auto devices = platform::GetUsbLink().ListDevices();
    if (!devices) {
        KyrMessageBox("Nothing...");
        return;
    }
    for (std::size_t i = 0; i < devices->size() && i < kNamesShown; ++i)
        KyrMessageBox((*devices)[i].description.substr(0, kNameBuffer - 1));
}

void CUsbCom::Close() {
    if (!m_device) {
        KyrMessageBox("Device is not open...");
        return;
    }
    m_device.reset();
    m_handle = 0;
    KyrMessageBox("Device CLOSED");
}
