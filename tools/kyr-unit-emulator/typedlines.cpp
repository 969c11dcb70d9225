#include "tools/kyr-unit-emulator/typedlines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace kyremu {

namespace {

/// Whether the standard input may be read without the job being stopped for it.
bool MayRead() {
    return !::isatty(STDIN_FILENO) || ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

}  // namespace

std::vector<std::string> TypedLines::Wait(int milliseconds) {
    std::vector<std::string> lines;
    if (!m_open || !MayRead()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return lines;
    }
    // A read from the terminal after the job went to the background fails instead of stopping it.
    std::signal(SIGTTIN, SIG_IGN);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, milliseconds) <= 0)
        return lines;
    char buffer[512];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return lines;
    }
    if (got <= 0) {
        m_open = false;
        if (!m_pending.empty())
            lines.push_back(m_pending);
        m_pending.clear();
        return lines;
    }
    m_pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
        std::string line = m_pending.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        m_pending.erase(0, end + 1);
    }
    return lines;
}

}  // namespace kyremu
