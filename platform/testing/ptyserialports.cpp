#include "platform/testing/ptyserialports.h"

#include "platform/tty/ttyserialport.h"

namespace platform::testing {

namespace {

/// Records each write, then passes every call on to the terminal port.
class RecordingPort final : public SerialPort {
public:
    RecordingPort(std::unique_ptr<SerialPort> port, std::shared_ptr<PtySerialPorts::State> state)
        : m_port(std::move(port)), m_state(std::move(state)) {}

    bool Configure(const SerialSettings& settings) override { return m_port->Configure(settings); }
    bool SetQueueSizes(unsigned in, unsigned out) override { return m_port->SetQueueSizes(in, out); }
    bool PurgeReceive() override { return m_port->PurgeReceive(); }
    int Read(std::span<std::byte> buffer, std::chrono::milliseconds timeout) override {
        return m_port->Read(buffer, timeout);
    }
    int Write(std::span<const std::byte> data, std::chrono::milliseconds timeout) override {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->writes.push_back({std::chrono::steady_clock::now(), {data.begin(), data.end()}});
        }
        return m_port->Write(data, timeout);
    }

private:
    std::unique_ptr<SerialPort> m_port;
    std::shared_ptr<PtySerialPorts::State> m_state;
};

}  // namespace

PtySerialPorts::PtySerialPorts() : m_state(std::make_shared<State>()) {}

void PtySerialPorts::AddPort(const std::string& name, const std::string& path) {
    std::lock_guard lock(m_state->mutex);
    m_state->ports[name] = path;
}

void PtySerialPorts::RemovePort(const std::string& name) {
    std::lock_guard lock(m_state->mutex);
    m_state->ports.erase(name);
}

std::vector<std::string> PtySerialPorts::List() {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::string> names;
    for (const auto& [name, path] : m_state->ports)
        names.push_back(name);
    return names;
}

std::unique_ptr<SerialPort> PtySerialPorts::Open(const std::string& name) {
    std::string path;
    {
        std::lock_guard lock(m_state->mutex);
        auto it = m_state->ports.find(name);
        if (it != m_state->ports.end()) {
            path = it->second;
        } else if (!name.empty() && name.front() == '/') {
            path = name;
        } else {
            return nullptr;
        }
    }
    auto port = platform::OpenTtySerialPort(path);
    if (!port)
        return nullptr;
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->opens;
    }
    return std::make_unique<RecordingPort>(std::move(port), m_state);
}

std::vector<WriteRecord> PtySerialPorts::Writes() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->writes;
}

void PtySerialPorts::ClearWrites() {
    std::lock_guard lock(m_state->mutex);
    m_state->writes.clear();
}

int PtySerialPorts::OpenCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->opens;
}

}  // namespace platform::testing
