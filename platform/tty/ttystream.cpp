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
    return Transfer(buffer.size(), timeout, POLLIN, [&](std::size_t done) {
        return ::read(m_fd, buffer.data() + done, buffer.size() - done);
    });
}

int TtyStream::Write(std::span<const std::byte> data, std::chrono::milliseconds timeout) {
    return Transfer(data.size(), timeout, POLLOUT,
                    [&](std::size_t done) { return ::write(m_fd, data.data() + done, data.size() - done); });
}

int TtyStream::Transfer(std::size_t size, std::chrono::milliseconds timeout, short events,
                        const std::function<long(std::size_t)>& step) {
    const auto end = Clock::now() + timeout;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        const int wait = RemainingMs(end);
        if (wait == 0)
            break;
        pollfd p{m_fd, events, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR)
            return -1;
        if (events != POLLIN)
            continue;
        if (p.revents & (POLLERR | POLLNVAL))
            return -1;
        // POLLHUP with nothing to read: the other side has gone; keep waiting out the time-out.
        if ((p.revents & POLLHUP) && !(p.revents & POLLIN)) {
            ::usleep(1000);
        }
    }
    return static_cast<int>(done);
}

bool TtyStream::PurgeReceive() {
    return FlushTtyInput(m_fd);
}

bool TtyStream::SetBaud(int baud) {
    return SetTtyBaud(m_fd, baud);
}

}  // namespace platform
