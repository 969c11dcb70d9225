#pragma once

#include <optional>

namespace platform {

// Line settings of a terminal device (a serial port or a pseudo-terminal) through the kernel's termios2
// interface, which carries any baud rate, including the non-standard rates of the instrument.

/// Raw mode: no echo, no line editing, no character translation, 8 data bits, no parity.
bool MakeTtyRaw(int fd);
/// Sets input and output baud to `baud` (any positive rate).
bool SetTtyBaud(int fd, int baud);
/// Output baud in force on the terminal; nullopt when it cannot be read.
std::optional<int> GetTtyBaud(int fd);
/// Discards received, unread input.
bool FlushTtyInput(int fd);

}  // namespace platform
