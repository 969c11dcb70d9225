#include "platform/testing/ptyserialports.h"

#include "platform/testing/ttystream.h"

namespace platform::testing {

namespace {

class PtySerialPort final : public SerialPort {
public:
    PtySerialPort(std::unique_ptr<TtyStream> stream, std::shared_ptr<PtySerialPorts::State> state)
        : m_stream(std::move(stream)), m_state(std::move(state)) {}

    bool Configure(const SerialSettings& settings) override {
        if (settings.dataBits != 8 || settings.parity != SerialParity::None || settings.stopBits != 1) return false;
        return m_stream->SetBaud(settings.baud);
    }
    bool SetQueueSizes(unsigned, unsigned) override { return true; }
    bool PurgeReceive() override { return m_stream->PurgeReceive(); }
    int Read(std::span<std::byte> buffer, std::chrono::milliseconds timeout) override {
        return m_stream->Read(buffer, timeout);
    }
    int Write(std::span<const std::byte> data, std::chrono::milliseconds timeout) override {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->writes.push_back({std::chrono::steady_clock::now(), {data.begin(), data.end()}});
        }
        return m_stream->Write(data, timeout);
    }

private:
    std::unique_ptr<TtyStream> m_stream;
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
    for (const auto& [name, path] : m_state->ports) names.push_back(name);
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
    auto stream = TtyStream::Open(path);
    if (!stream) return nullptr;
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->opens;
    }
    return std::make_unique<PtySerialPort>(std::move(stream), m_state);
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
