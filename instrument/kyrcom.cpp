#include "instrument/kyrcom.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"
#include "platform/api/serialport.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "platform/api/usblink.h"

KyrCom* g_KyrCom = nullptr;

namespace {

// Baud-rate tables by link type and unit model; a zero ends each table.
constexpr std::array<int, 4> kSerialBauds = {19200, 38400, 57600, 0};
constexpr std::array<int, 7> kUsbBauds4001 = {38400, 57600, 128000, 159700, 213389, 212990, 0};
constexpr std::array<int, 5> kUsbBaudsOther = {38400, 57600, 104858, 131072, 0};

constexpr int kReopenAttempts = 40;
constexpr int kReopenIntervalMs = 250;
constexpr int kStepSettleMs = 100;
/// The longest a channel being freed waits for the link monitor to let it go: longer than an
/// exchange's reopen attempts on an unplugged link take.
constexpr std::chrono::seconds kMonitorReleaseWait{60};

/// Index and serial number of the KYR unit among USB devices: the first whose description holds
/// "KYR" in any case; its serial number follows "SN:". Only a device that names itself a KYR unit is
/// ever taken: opening the first device of the list when none matches would talk to some other
/// instrument. (-1, 0) when there is none.
std::pair<int, int> ChooseUsbDevice(const std::vector<platform::UsbDeviceInfo>& devices);

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::pair<int, int> ChooseUsbDevice(const std::vector<platform::UsbDeviceInfo>& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const std::string upper = Upper(devices[i].description);
        if (upper.find("KYR") == std::string::npos)
            continue;
        const std::size_t sn = upper.find("SN:");
        const int serial =
            sn == std::string::npos ? 0 : common::LeadingInt(std::string_view(upper).substr(sn + 3));
        return {static_cast<int>(i), serial};
    }
    return {-1, 0};
}

}  // namespace

KyrCom::KyrCom() {
    g_bStopRequested = 0;
    g_ReportCommErrors = 1;
    ScanSerialPorts();
    FindUsbDevice();
    ResetBurstParameters();
}

KyrCom::~KyrCom() {
    // A stop of the link monitor gives up waiting after its bound, and the monitor may then still be
    // in an exchange on this channel (a silent unit on a busy machine): the channel is not freed
    // under it. Every exchange has a time-out and the monitor ends at its next turn.
    if (m_monitorThread.load() != std::thread::id{} && m_monitorThread.load() != std::this_thread::get_id()) {
        g_LinkMonitorStop = 1;
        platform::GetUiThread().WaitFor([this] { return m_monitorThread.load() == std::thread::id{}; },
                                        kMonitorReleaseWait);
    }
    ClosePort();
}

namespace {

std::chrono::milliseconds ScaledBy(int milliseconds, double scale) {
    if (milliseconds <= 0)
        return std::chrono::milliseconds(0);
    const double scaled = milliseconds * scale;
    return std::chrono::milliseconds(std::max<long long>(1, static_cast<long long>(scaled + 0.5)));
}

}  // namespace

std::chrono::milliseconds KyrCom::Scaled(int milliseconds) const {
    return ScaledBy(milliseconds, m_timeScale);
}

std::chrono::milliseconds KyrCom::ScaledTimeout(int milliseconds) const {
    return ScaledBy(milliseconds, m_timeoutScale > 0 ? m_timeoutScale : m_timeScale);
}

void KyrCom::Pause(int milliseconds) const {
    std::this_thread::sleep_for(Scaled(milliseconds));
}

bool KyrCom::CallerOwnsLink() const {
    const std::thread::id monitor = m_monitorThread.load();
    return monitor == std::thread::id{} || monitor == std::this_thread::get_id();
}

std::string KyrCom::OpenPortName() const {
    std::lock_guard lock(m_textMutex);
    return m_openPortName;
}

std::string KyrCom::ConfiguredPortName() const {
    std::lock_guard lock(m_textMutex);
    return m_configuredPortName;
}

void KyrCom::SetConfiguredPortName(std::string name) {
    std::lock_guard lock(m_textMutex);
    m_configuredPortName = std::move(name);
}

std::vector<std::string> KyrCom::PortList() const {
    std::lock_guard lock(m_textMutex);
    return m_portList;
}

std::string KyrCom::LastErrorText() const {
    std::lock_guard lock(m_textMutex);
    return m_lastError;
}

void KyrCom::ReportError(const std::string& text, bool speak) {
    if (!g_ReportCommErrors)
        return;
    {
        std::lock_guard lock(m_textMutex);
        m_lastError = text;
    }
    SetStatusText(text);
    if (speak)
        SpeakStatus(text, 1);
}

void KyrCom::ReportErrorWithPause(const std::string& text, int pauseMs) {
    if (!g_ReportCommErrors)
        return;
    ReportError(text);
    Pause(pauseMs);
}

// --- Opening and closing -------------------------------------------------------------------------

int KyrCom::OpenChannel() {
    if (!CallerOwnsLink())
        return 0;
    switch (iKyrComType.load()) {
        case 1:
            return OpenSerial();
        case 2:
            return OpenUsb();
        default:
            KyrMessageBox("Invalid iKyrComType in KyrCom::OpenChannel()");
            return 0;
    }
}

int KyrCom::OpenSerial() {
    m_serial.reset();
    const std::string name = OpenPortName();
    auto& ports = platform::GetSerialPorts();
    auto port = name.empty() ? nullptr : ports.Open(name);
    if (!port) {
        // A port that neither the system lists nor the file system holds is not there at all.
        const std::vector<std::string> listed = ports.List();
        std::error_code error;
        m_serialPortMissing =
            name.empty() || (std::find(listed.begin(), listed.end(), name) == listed.end() &&
                             !std::filesystem::exists(name, error));
    } else {
        m_serialPortMissing = false;
    }
    if (!port) {
        ReportError(common::CFormat("Can not open serial port: %s", name.c_str()));
        return 0;
    }
    platform::SerialSettings settings;
    settings.baud = m_currentBaud;
    settings.dataBits = 8;
    settings.parity = platform::SerialParity::None;
    settings.stopBits = 1;
    settings.ctsFlowControl = (m_ctsFlowControl & 1) != 0;
    if (!port->Configure(settings)) {
        ReportError("Communications Setup Error. Port " + name);
        return 0;
    }
    if (!port->SetQueueSizes(m_inputQueueSize, m_outputQueueSize)) {
        ReportError("Error calling SetupComm. Port " + name);
        return 0;
    }
    m_serial = std::move(port);
    SetTimeout(m_defaultTimeout);
    return 1;
}

int KyrCom::ConfigureUsbDevice() {
    if (!m_usb->SetBaudRate(m_currentBaud))
        return -5;
    if (!m_usb->SetDataCharacteristics(8, 1, platform::UsbParity::None))
        return -6;
    if (!m_usb->SetFlowControl(platform::UsbFlowControl::None, 0, 0))
        return -7;
    if (!m_usb->SetUsbParameters(m_inputQueueSize, m_outputQueueSize))
        return -8;
    return 1;
}

int KyrCom::OpenUsb() {
    ClosePort();
    FindUsbDevice();
    if (m_usbDeviceIndex < 0) {
        ReportError("KYR not detected on a USB port", true);
        return 0;
    }
    m_usb = platform::GetUsbLink().Open(m_usbDeviceIndex);
    if (!m_usb) {
        ReportError("Can not open USB port", true);
        return 0;
    }
    // A device that fails to configure stays open; the next open closes it.
    switch (ConfigureUsbDevice()) {
        case -5:
            ReportError("FT_SetBaudRate Failed", true);
            return 0;
        case -6:
            ReportError("FT_SetDataCharacteristics Failed", true);
            return 0;
        case -7:
            ReportError("FT_SetFlowControl Failed", true);
            return 0;
        case -8:
            ReportError("FT_SetUSBParameters Failed", true);
            return 0;
        default:
            break;
    }
    SetTimeout(m_defaultTimeout);
    return 1;
}

void KyrCom::ClosePort() {
    if (!CallerOwnsLink())
        return;
    m_serial.reset();
    m_usb.reset();
}

int KyrCom::SetBaudRate() {
    const int type = iKyrComType.load();
    if (type != 1 && type != 2) {
        KyrMessageBox("Invalid iKyrComType in KyrCom::SetBaudRate()");
        return 0;
    }
    ClosePort();
    return OpenChannel();
}

// --- Time-outs, purge, read, write ---------------------------------------------------------------

int KyrCom::SetTimeout(int milliseconds) {
    if (!CallerOwnsLink())
        return m_currentTimeout;
    const int previous = m_currentTimeout;
    if (milliseconds <= 0)
        milliseconds = m_defaultTimeout;
    m_currentTimeout = milliseconds;
    switch (iKyrComType.load()) {
        case 0:
            break;
        case 1:
            SetSerialTimeout(milliseconds);
            break;
        case 2:
            SetUsbTimeout(milliseconds);
            break;
        default:
            KyrMessageBox("Invalid iKyrComType in KyrCom::SetTimeout()");
            break;
    }
    return previous;
}

int KyrCom::SetSerialTimeout(int milliseconds) {
    // Total read and write constants of `milliseconds`; 0 makes reads return at once.
    m_serialTimeout = std::max(0, milliseconds);
    return m_serial ? 1 : 0;
}

int KyrCom::SetUsbTimeout(int milliseconds) {
    const int ms = static_cast<int>(ScaledTimeout(milliseconds).count());
    if (m_usb && m_usb->SetTimeouts(ms, ms))
        return 1;
    ReportError("FT_SetTimeouts Failed", true);
    return 0;
}

int KyrCom::KyrPurgeRxPort() {
    if (!CallerOwnsLink())
        return 0;
    switch (iKyrComType.load()) {
        case 1:
            return m_serial && m_serial->PurgeReceive() ? 1 : 0;
        case 2:
            return m_usb && m_usb->Purge(platform::kUsbPurgeRx) ? 1 : 0;
        default:
            KyrMessageBox("Invalid iKyrComType in KyrCom::KyrPurgeRxPort()");
            return 0;
    }
}

int KyrCom::KyrReadPort(std::span<std::byte> buffer, int& bytesRead) {
    return TransferPort(
        "KyrReadPort", bytesRead,
        [&](platform::SerialPort& port) { return port.Read(buffer, ScaledTimeout(m_serialTimeout)); },
        [&](platform::UsbDevice& device) { return device.Read(buffer); });
}

int KyrCom::KyrWritePort(std::span<const std::byte> data, int& bytesWritten) {
    return TransferPort(
        "KyrWritePort", bytesWritten,
        [&](platform::SerialPort& port) {
            return port.Write(data, ScaledTimeout(std::max(m_serialTimeout, 1)));
        },
        [&](platform::UsbDevice& device) { return device.Write(data); });
}

int KyrCom::TransferPort(const char* caller, int& count,
                         const std::function<int(platform::SerialPort&)>& serial,
                         const std::function<int(platform::UsbDevice&)>& usb) {
    count = 0;
    if (!CallerOwnsLink())
        return 0;
    int n = -1;
    switch (iKyrComType.load()) {
        case 1:
            if (m_serial)
                n = serial(*m_serial);
            break;
        case 2:
            if (m_usb)
                n = usb(*m_usb);
            break;
        default:
            KyrMessageBox(std::string("Invalid iKyrComType in KyrCom::") + caller + "()");
            return 0;
    }
    if (n < 0)
        return 0;
    count = n;
    return 1;
}

// --- Baud rates and ports ------------------------------------------------------------------------

int KyrCom::GetBaudRateTableEntry(int index) const {
    if (index < 0)
        return 0;
    std::span<const int> table;
    switch (iKyrComType.load()) {
        case 1:
            table = kSerialBauds;
            break;
        case 2:
            if (iUserKyrUnitID == 4001) {
                table = kUsbBauds4001;
            } else {
                table = kUsbBaudsOther;
            }
            break;
        default:
            return 0;
    }
    return static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)] : 0;
}

void KyrCom::StepBaudRate() {
    if (!CallerOwnsLink())
        return;
    if (iKyrComType == 0)
        return;
    int next = GetBaudRateTableEntry(0);
    for (int i = 0; GetBaudRateTableEntry(i) != 0; ++i) {
        if (GetBaudRateTableEntry(i) == m_currentBaud) {
            if (GetBaudRateTableEntry(i + 1) != 0)
                next = GetBaudRateTableEntry(i + 1);
            break;
        }
    }
    NotifyConnectionStatus(next);
    m_currentBaud = next;
    SetBaudRate();
    Pause(kStepSettleMs);
}

void KyrCom::CheckPortChange() {
    if (!CallerOwnsLink())
        return;
    if (iKyrComType != 1)
        return;
    {
        std::lock_guard lock(m_textMutex);
        if (m_configuredPortName == m_openPortName)
            return;
        m_openPortName = m_configuredPortName;
    }
    ClosePort();
    OpenChannel();
}

void KyrCom::ScanSerialPorts() {
    if (!CallerOwnsLink())
        return;
    m_serial.reset();
    std::vector<std::string> found;
    auto& ports = platform::GetSerialPorts();
    for (const std::string& name : ports.List()) {
        if (static_cast<int>(found.size()) >= kMaxPorts)
            break;
        if (ports.Open(name))
            found.push_back(name);
    }
    std::lock_guard lock(m_textMutex);
    m_portList = std::move(found);
}

int KyrCom::FindUsbDevice() {
    int index = -1;
    int serial = 0;
    const auto devices = platform::GetUsbLink().ListDevices();
    if (devices) {
        std::tie(index, serial) = ChooseUsbDevice(*devices);
    }
    // Beside a running monitor the answer is given without changing the device the monitor uses.
    if (CallerOwnsLink()) {
        m_usbDeviceIndex = index;
        m_usbSerialNumber = serial;
    }
    return serial;
}

int KyrCom::ReopenUsbDevice() {
    if (!CallerOwnsLink())
        return 0;
    m_usb.reset();
    if (m_usbDeviceIndex < 0)
        return 0;
    m_usb = platform::GetUsbLink().Open(m_usbDeviceIndex);
    if (!m_usb)
        return 0;
    if (ConfigureUsbDevice() != 1)
        return 0;
    SetTimeout(m_defaultTimeout);
    return 1;
}

int KyrCom::ReopenPortWithRetry() {
    const int type = iKyrComType.load();
    if (type == 1) {
        // A serial link reopens its own port; the USB device has nothing to do with it.
        ClosePort();
        return OpenChannel();
    }
    if (type != 2)
        return 0;
    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        if (ReopenUsbDevice()) {
            SetStatusText(common::CFormat("Port Reset in %.2f seconds", attempt * 0.25));
            return 1;
        }
        Pause(kReopenIntervalMs);
    }
    return 0;
}

int KyrCom::ResetUsbPort(int showMessages) {
    if (!CallerOwnsLink())
        return 0;
    if (m_usb && m_usb->ResetPort()) {
        if (showMessages)
            KyrMessageBox("USB Port Reset", platform::MessageButtons::Ok, platform::MessageIcon::Information);
        return 1;
    }
    if (!m_usb || !m_usb->CyclePort()) {
        KyrMessageBox("USB Reset & Cycle Failed!");
        return 0;
    }
    ClosePort();
    if (showMessages)
        KyrMessageBox("USB Port Cycled", platform::MessageButtons::Ok, platform::MessageIcon::Information);
    return 1;
}
