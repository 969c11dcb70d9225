#include "platform/testing/fakeusblink.h"

#include <thread>

#include "platform/tty/ttystream.h"

namespace platform::testing {

namespace {

class FakeUsbDevice final : public UsbDevice {
public:
    FakeUsbDevice(std::unique_ptr<platform::TtyStream> stream, std::shared_ptr<FakeUsbLink::State> state)
        : m_stream(std::move(stream)), m_state(std::move(state)) {}
    ~FakeUsbDevice() override {
        std::lock_guard lock(m_state->mutex);
        ++m_state->calls.closes;
    }
    FakeUsbDevice(const FakeUsbDevice&) = delete;
    FakeUsbDevice& operator=(const FakeUsbDevice&) = delete;

    bool SetBaudRate(int baud) override {
        if (baud <= 0)
            return false;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->calls.lastBaud = baud;
        }
        return !m_stream || m_stream->SetBaud(baud);
    }
    bool SetDataCharacteristics(int dataBits, int stopBits, UsbParity) override {
        return (dataBits == 7 || dataBits == 8) && (stopBits == 1 || stopBits == 2);
    }
    bool SetFlowControl(UsbFlowControl, std::uint8_t, std::uint8_t) override { return true; }
    bool SetTimeouts(int readMs, int writeMs) override {
        m_readTimeout = std::chrono::milliseconds(readMs);
        m_writeTimeout = std::chrono::milliseconds(writeMs);
        return true;
    }
    bool SetUsbParameters(unsigned in, unsigned out) override { return in >= 64 && out >= 64; }
    bool Purge(unsigned mask) override {
        if (m_stream && (mask & kUsbPurgeRx))
            return m_stream->PurgeReceive();
        return true;
    }
    bool ResetPort() override {
        std::lock_guard lock(m_state->mutex);
        ++m_state->calls.resets;
        return !m_state->resetFails;
    }
    bool CyclePort() override {
        std::lock_guard lock(m_state->mutex);
        ++m_state->calls.cycles;
        return !m_state->cycleFails;
    }
    int Read(std::span<std::byte> buffer) override {
        if (!m_stream) {
            std::this_thread::sleep_for(m_readTimeout);
            return 0;
        }
        return m_stream->Read(buffer, m_readTimeout);
    }
    int Write(std::span<const std::byte> data) override {
        if (!m_stream)
            return static_cast<int>(data.size());
        return m_stream->Write(data, m_writeTimeout);
    }

private:
    std::unique_ptr<platform::TtyStream> m_stream;
    std::shared_ptr<FakeUsbLink::State> m_state;
    std::chrono::milliseconds m_readTimeout{2000};
    std::chrono::milliseconds m_writeTimeout{2000};
};

}  // namespace

FakeUsbLink::FakeUsbLink() : m_state(std::make_shared<State>()) {}

void FakeUsbLink::SetDevices(std::vector<Device> devices) {
    std::lock_guard lock(m_state->mutex);
    m_state->devices = std::move(devices);
}

void FakeUsbLink::SetListFails(bool fails) {
    std::lock_guard lock(m_state->mutex);
    m_state->listFails = fails;
}

void FakeUsbLink::SetResetFails(bool fails) {
    std::lock_guard lock(m_state->mutex);
    m_state->resetFails = fails;
}

void FakeUsbLink::SetCycleFails(bool fails) {
    std::lock_guard lock(m_state->mutex);
    m_state->cycleFails = fails;
}

FakeUsbLink::Counters FakeUsbLink::Calls() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->calls;
}

std::optional<std::vector<UsbDeviceInfo>> FakeUsbLink::ListDevices() {
    std::lock_guard lock(m_state->mutex);
    ++m_state->calls.lists;
    if (m_state->listFails)
        return std::nullopt;
    std::vector<UsbDeviceInfo> infos;
    for (const auto& d : m_state->devices)
        infos.push_back(d.info);
    return infos;
}

std::unique_ptr<UsbDevice> FakeUsbLink::Open(int index) {
    std::string path;
    {
        std::lock_guard lock(m_state->mutex);
        if (index < 0 || index >= static_cast<int>(m_state->devices.size()))
            return nullptr;
        path = m_state->devices[static_cast<std::size_t>(index)].ttyPath;
    }
    std::unique_ptr<platform::TtyStream> stream;
    if (!path.empty()) {
        stream = platform::TtyStream::Open(path);
        if (!stream)
            return nullptr;
    }
    std::lock_guard lock(m_state->mutex);
    ++m_state->calls.opens;
    m_state->calls.openedIndexes.push_back(index);
    return std::make_unique<FakeUsbDevice>(std::move(stream), m_state);
}

}  // namespace platform::testing
