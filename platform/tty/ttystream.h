#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform {

/// Raw byte stream over a terminal device by the operating system's terminal interface: serial
/// ports that the serial library does not list, such as the pseudo-terminal of the unit emulator.
class TtyStream {
public:
    /// Opens `path` for reading and writing in raw mode with an exclusive lock; nullptr when it cannot.
    static std::unique_ptr<TtyStream> Open(const std::string& path);
    ~TtyStream();
    TtyStream(const TtyStream&) = delete;
    TtyStream& operator=(const TtyStream&) = delete;

    /// Waits until the buffer is full or `timeout` has passed; returns the count, or -1 on failure.
    int Read(std::span<std::byte> buffer, std::chrono::milliseconds timeout);
    /// Writes every byte unless `timeout` passes first; returns the count, or -1 on failure.
    int Write(std::span<const std::byte> data, std::chrono::milliseconds timeout);
    bool PurgeReceive();
    bool SetBaud(int baud);
    int Fd() const { return m_fd; }

private:
    explicit TtyStream(int fd) : m_fd(fd) {}
    /// Moves `size` bytes by `step` (one non-blocking read or write after `done` bytes, returning
    /// its count or -1), waiting for `events` between steps until `timeout` has passed; returns the
    /// count moved, or -1 on failure.
    int Transfer(std::size_t size, std::chrono::milliseconds timeout, short events,
                 const std::function<long(std::size_t)>& step);
    int m_fd;
};

}  // namespace platform
