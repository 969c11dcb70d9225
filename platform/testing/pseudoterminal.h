#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::testing {

/// A pseudo-terminal pair: the unit's side is the master, the host opens the slave by its path like
/// a serial port. The slave is kept open as well, so that its line settings (the host's baud rate)
/// persist and can be read while the host has the port closed.
class PseudoTerminal {
public:
    /// nullptr when the system has no pseudo-terminals to give.
    static std::unique_ptr<PseudoTerminal> Open();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int MasterFd() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    /// Baud rate the host last set on its side.
    std::optional<int> HostBaud() const;

private:
    PseudoTerminal(int master, int slave, std::string path)
        : m_master(master), m_slave(slave), m_slavePath(std::move(path)) {}
    int m_master;
    int m_slave;
    std::string m_slavePath;
};

}  // namespace platform::testing
