#include "platform/testing/pseudoterminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/tty/ttyline.h"

namespace platform::testing {

std::unique_ptr<PseudoTerminal> PseudoTerminal::Open() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return nullptr;
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return nullptr;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return nullptr;
    }
    platform::MakeTtyRaw(slave);
    return std::unique_ptr<PseudoTerminal>(new PseudoTerminal(master, slave, name));
}

PseudoTerminal::~PseudoTerminal() {
    ::close(m_slave);
    ::close(m_master);
}

std::optional<int> PseudoTerminal::HostBaud() const {
    return platform::GetTtyBaud(m_slave);
}

}  // namespace platform::testing
