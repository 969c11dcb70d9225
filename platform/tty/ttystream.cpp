#include "platform/tty/ttystream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/tty/ttyline.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::unique_ptr<TtyStream> TtyStream::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !MakeTtyRaw(fd)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TtyStream>(new TtyStream(fd));
}

TtyStream::~TtyStream() {
    ::close(m_fd);
}

int TtyStream::Read(std::span<std::byte> buffer, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(m_fd, buffer.data() + got, buffer.size() - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        const int wait = RemainingMs(end);
        if (wait == 0)
            break;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR)
            return -1;
        if (p.revents & (POLLERR | POLLNVAL))
            return -1;
        // POLLHUP with nothing to read: the other side has gone; keep waiting out the time-out.
        if ((p.revents & POLLHUP) && !(p.revents & POLLIN)) {
            ::usleep(1000);
        }
    }
    return static_cast<int>(got);
}

int TtyStream::Write(std::span<const std::byte> data, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    std::size_t put = 0;
    while (put < data.size()) {
        const ssize_t n = ::write(m_fd, data.data() + put, data.size() - put);
        if (n > 0) {
            put += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        const int wait = RemainingMs(end);
        if (wait == 0)
            break;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR)
            return -1;
    }
    return static_cast<int>(put);
}

bool TtyStream::PurgeReceive() {
    return FlushTtyInput(m_fd);
}

bool TtyStream::SetBaud(int baud) {
    return SetTtyBaud(m_fd, baud);
}

}  // namespace platform
