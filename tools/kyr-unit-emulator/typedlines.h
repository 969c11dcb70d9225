#pragma once

#include <string>
#include <vector>

namespace kyremu {

/// Lines typed on the emulator's standard input while it runs. Input is read only while the
/// emulator is the terminal's foreground job (a job started with & must not be stopped for reading
/// its terminal); once the input ends nothing more is read.
class TypedLines {
public:
    /// Waits up to `milliseconds` for input and returns the lines completed by it, without their
    /// line ends.
    std::vector<std::string> Wait(int milliseconds);

private:
    std::string m_pending;
    bool m_open = true;
};

}  // namespace kyremu
