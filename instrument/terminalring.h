#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <span>
#include <string>

/// The text the debug terminal received: a ring of the last 35 lines, filled by the reader thread
/// and read by the form's timer (hence the lock). A carriage return starts the next line; other
/// control bytes and bytes above 0x7F are dropped.
class TerminalRing {
public:
    static constexpr int kLines = 35;

    void Clear();
    void Receive(std::span<const std::byte> bytes);
    /// Oldest line first, each followed by "\r\n".
    std::string Text() const;
    /// True once after bytes arrived since the last call.
    bool TakeNewData();

private:
    mutable std::mutex m_mutex;
    std::array<std::string, kLines> m_lines;
    int m_current = 0;
    bool m_wrapped = false;
    bool m_newData = false;
};
