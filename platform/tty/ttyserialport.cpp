/*
 * Adapts a TtyStream to the SerialPort interface: reads, writes and purges pass straight through,
 * while line settings are checked first. The port owns its stream, which is released with it.
 */
#include "platform/tty/ttyserialport.h"

#include "platform/tty/ttystream.h"

namespace platform {

namespace {

class TtySerialPort final : public SerialPort {
public:
    explicit TtySerialPort(std::unique_ptr<TtyStream> stream) : m_stream(std::move(stream)) {}

    // A terminal in raw mode carries 8 data bits without parity; other characteristics are refused.
    bool Configure(const SerialSettings& settings) override {
        // The check comes before the baud change, so a refused request, such as 7 data bits,
        // leaves the line's speed as it was.
        if (settings.dataBits != 8 || settings.parity != SerialParity::None || settings.stopBits != 1) {
            return false;
        }
        return m_stream->SetBaud(settings.baud);
    }
    // Reports success without changing anything, so callers must not count on the sizes they asked
    // for.
    bool SetQueueSizes(unsigned, unsigned) override { return true; }
    bool PurgeReceive() override { return m_stream->PurgeReceive(); }
    int Read(std::span<std::byte> buffer, std::chrono::milliseconds timeout) override {
        return m_stream->Read(buffer, timeout);
    }
    int Write(std::span<const std::byte> data, std::chrono::milliseconds timeout) override {
        return m_stream->Write(data, timeout);
    }

private:
    std::unique_ptr<TtyStream> m_stream;
};

}  // namespace

std::unique_ptr<SerialPort> OpenTtySerialPort(const std::string& path) {
    auto stream = TtyStream::Open(path);
    // A failed open becomes a null port, so every port built here has a stream and its methods
    // need no null check.
    if (!stream)
        return nullptr;
    return std::make_unique<TtySerialPort>(std::move(stream));
}

}  // namespace platform
