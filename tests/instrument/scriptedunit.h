/*
 * Opens a pseudo-terminal and serves its master side from a worker thread, which gathers bytes
 * into lines and writes back whatever the responder returns. The responder runs on that thread, so
 * state it shares with the test needs synchronisation. Check Ok before calling Path, which
 * dereferences the terminal.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/testing/pseudoterminal.h"

// A peer on a pseudo-terminal that answers each command line with bytes a test composes by hand:
// replies and blocks the emulator never sends (over-long texts, control bytes, odd lengths).
class ScriptedUnit {
public:
    using Responder = std::function<std::string(const std::string& line)>;

    explicit ScriptedUnit(Responder responder) : m_responder(std::move(responder)) {
        m_pty = platform::testing::PseudoTerminal::Open();
        if (!m_pty)
            return;
        ::fcntl(m_pty->MasterFd(), F_SETFL, ::fcntl(m_pty->MasterFd(), F_GETFL) | O_NONBLOCK);
        // Started last, once the descriptor is non-blocking and the members Run uses are
        // initialised.
        m_thread = std::thread([this] { Run(); });
    }
    // The 10 ms poll timeout lets an idle worker notice the stop flag. Joining comes before the
    // members it uses are destroyed.
    ~ScriptedUnit() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Ok() const { return m_pty != nullptr; }
    std::string Path() const { return m_pty->SlavePath(); }

private:
    void Run() {
        std::string line;
        char buffer[512];
        while (!m_stop) {
            pollfd p{m_pty->MasterFd(), POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
                continue;
            const ssize_t n = ::read(m_pty->MasterFd(), buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                // Partial lines survive between reads: "AB\nC" answers "AB" and keeps "C".
                if (buffer[i] != '\n') {
                    line.push_back(buffer[i]);
                    continue;
                }
                const std::string out = m_responder(line);
                line.clear();
                std::size_t put = 0;
                // A full terminal buffer may take only part of a reply, so the rest is retried
                // until sent or stopped.
                while (put < out.size() && !m_stop) {
                    const ssize_t w = ::write(m_pty->MasterFd(), out.data() + put, out.size() - put);
                    if (w > 0)
                        put += static_cast<std::size_t>(w);
                    else
                        ::usleep(1000);
                }
            }
        }
    }

    Responder m_responder;
    std::unique_ptr<platform::testing::PseudoTerminal> m_pty;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
