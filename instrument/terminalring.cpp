#include "instrument/terminalring.h"

void TerminalRing::Clear() {
    std::lock_guard lock(m_mutex);
    for (std::string& line : m_lines)
        line.clear();
    m_current = 0;
    m_wrapped = false;
    m_newData = false;
}

void TerminalRing::Receive(std::span<const std::byte> bytes) {
    std::lock_guard lock(m_mutex);
    for (std::byte b : bytes) {
        const auto c = static_cast<signed char>(b);
        if (c == '\r') {
            if (++m_current >= kLines) {
                m_current = 0;
                m_wrapped = true;
            }
            m_lines[static_cast<std::size_t>(m_current)].clear();
        } else if (c > 31) {
            m_lines[static_cast<std::size_t>(m_current)] += static_cast<char>(c);
        }
        m_newData = true;
    }
}

std::string TerminalRing::Text() const {
    std::lock_guard lock(m_mutex);
    std::string text;
    if (m_wrapped)
        for (int i = m_current + 1; i < kLines; ++i)
            text += m_lines[static_cast<std::size_t>(i)] + "\r\n";
    for (int i = 0; i <= m_current; ++i)
        text += m_lines[static_cast<std::size_t>(i)] + "\r\n";
    return text;
}

bool TerminalRing::TakeNewData() {
    std::lock_guard lock(m_mutex);
    const bool pending = m_newData;
    m_newData = false;
    return pending;
}
