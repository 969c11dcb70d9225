/*
 * Lists serial ports and opens them by name through libserialport, falling back to the terminal
 * interface for paths the library does not accept. A port opened here is wrapped in LibSerialPort,
 * which maps settings, time-outs and results to the library's calls and reports failures as false
 * or -1. Configure is a separate step that Open leaves to the caller.
 */
#include "platform/impl/libserialports.h"

#include <libserialport.h>

#include <algorithm>

#include "platform/tty/ttyserialport.h"

namespace platform {

namespace {

// Owns a port that is already open; the destructor closes it before freeing the structure.
class LibSerialPort final : public SerialPort {
public:
    explicit LibSerialPort(sp_port* port) : m_port(port) {}
    ~LibSerialPort() override {
        sp_close(m_port);
        sp_free_port(m_port);
    }

    bool Configure(const SerialSettings& s) override {
        sp_parity parity = SP_PARITY_NONE;
        if (s.parity == SerialParity::Odd)
            parity = SP_PARITY_ODD;
        if (s.parity == SerialParity::Even)
            parity = SP_PARITY_EVEN;
        // The chain stops at the first refusal, leaving earlier settings applied. Flow control is
        // cleared before CTS is set because sp_set_flowcontrol rewrites the CTS behaviour too and
        // would undo the choice.
        return sp_set_baudrate(m_port, s.baud) == SP_OK && sp_set_bits(m_port, s.dataBits) == SP_OK &&
               sp_set_parity(m_port, parity) == SP_OK && sp_set_stopbits(m_port, s.stopBits) == SP_OK &&
               sp_set_flowcontrol(m_port, SP_FLOWCONTROL_NONE) == SP_OK &&
               sp_set_cts(m_port, s.ctsFlowControl ? SP_CTS_FLOW_CONTROL : SP_CTS_IGNORE) == SP_OK;
    }
    // The kernel's queues are not sized from user space.
    bool SetQueueSizes(unsigned, unsigned) override { return true; }
    bool PurgeReceive() override { return sp_flush(m_port, SP_BUF_INPUT) == SP_OK; }
    int Read(std::span<std::byte> buffer, std::chrono::milliseconds timeout) override {
        // libserialport waits forever on a time-out of 0, which here means "what is there".
        const sp_return r = timeout.count() <= 0 ? sp_nonblocking_read(m_port, buffer.data(), buffer.size())
                                                 : sp_blocking_read(m_port, buffer.data(), buffer.size(),
                                                                    static_cast<unsigned>(timeout.count()));
        return r < 0 ? -1 : static_cast<int>(r);
    }
    int Write(std::span<const std::byte> data, std::chrono::milliseconds timeout) override {
        // A time-out of 0 would block without limit here as well, so the shortest wait is 1 ms.
        const auto ms = static_cast<unsigned>(std::max<long long>(1, timeout.count()));
        const sp_return r = sp_blocking_write(m_port, data.data(), data.size(), ms);
        return r < 0 ? -1 : static_cast<int>(r);
    }

private:
    sp_port* m_port;
};

}  // namespace

std::vector<std::string> LibSerialPorts::List() {
    std::vector<std::string> names;
    sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK)
        return names;
    // The array ends with a null pointer. The names are copied into strings because freeing the
    // list also frees the ports that hold them.
    for (int i = 0; ports[i]; ++i)
        names.emplace_back(sp_get_port_name(ports[i]));
    sp_free_port_list(ports);
    // The order is by character, so ttyS10 comes before ttyS2.
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<SerialPort> LibSerialPorts::Open(const std::string& name) {
    sp_port* port = nullptr;
    // libserialport knows only the ports the kernel lists as serial; a pseudo-terminal (the unit
    // emulator) or another terminal named by its path goes through the terminal interface.
    if (sp_get_port_by_name(name.c_str(), &port) != SP_OK) {
        // Names without a leading slash give null; the empty test must come first because front()
        // needs a character.
        return !name.empty() && name.front() == '/' ? platform::OpenTtySerialPort(name) : nullptr;
    }
    if (sp_open(port, SP_MODE_READ_WRITE) != SP_OK) {
        // No LibSerialPort owns the structure yet, so it has to be freed by hand.
        sp_free_port(port);
        return nullptr;
    }
    return std::make_unique<LibSerialPort>(port);
}

}  // namespace platform
