/*
 * Changes terminal settings by reading the current termios2, editing some fields and writing it
 * back, so that unrelated settings survive. A failed read ends the call before anything is
 * written.
 */
#include "platform/tty/ttyline.h"

// termios2 lives in the kernel's header, which cannot share a file with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

namespace {

bool GetLine(int fd, termios2& t) {
    return ioctl(fd, TCGETS2, &t) == 0;
}
bool SetLine(int fd, const termios2& t) {
    return ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace

bool MakeTtyRaw(int fd) {
    termios2 t{};
    if (!GetLine(fd, t))
        return false;
    t.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    // With both zero, a read returns at once, with no bytes if none are waiting, so any waiting
    // must be done elsewhere.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return SetLine(fd, t);
}

bool SetTtyBaud(int fd, int baud) {
    if (baud <= 0)
        return false;
    termios2 t{};
    if (!GetLine(fd, t))
        return false;
    // The input rate has its own copy of the speed bits, shifted by IBSHIFT; both must be cleared
    // before BOTHER makes the kernel use the numeric speeds below.
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    return SetLine(fd, t);
}

std::optional<int> GetTtyBaud(int fd) {
    termios2 t{};
    if (!GetLine(fd, t))
        return std::nullopt;
    return static_cast<int>(t.c_ospeed);
}

bool FlushTtyInput(int fd) {
    return ioctl(fd, TCFLSH, TCIFLUSH) == 0;
}

}  // namespace platform
