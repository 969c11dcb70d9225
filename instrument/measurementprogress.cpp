#include "instrument/measurementprogress.h"

#include <algorithm>

#include "common/cformat.h"

void MeasurementProgress::Start(int steps, Clock::time_point now) {
    m_steps = std::max(1, steps);
    m_done = 0;
    m_start = m_last = now;
}

void MeasurementProgress::Advance(Clock::time_point now) {
    m_done = std::min(m_done + 1, m_steps);
    m_last = now;
}

int MeasurementProgress::Percent() const {
    return m_done * 100 / m_steps;
}

std::optional<std::chrono::seconds> MeasurementProgress::TimeLeft() const {
    if (m_done == 0)
        return std::nullopt;
    const auto perStep = (m_last - m_start) / m_done;
    // Rounded up: "0 s left" while a step still runs would mislead.
    return std::chrono::ceil<std::chrono::seconds>(perStep * (m_steps - m_done));
}

std::string MeasurementProgress::Text() const {
    std::string text = common::CFormat("Step %d of %d", std::min(m_done + 1, m_steps), m_steps);
    if (const auto left = TimeLeft()) {
        const long long seconds = left->count();
        text += seconds >= 60 ? common::CFormat(", about %lld min %lld s left", seconds / 60, seconds % 60)
                              : common::CFormat(", about %lld s left", seconds);
    }
    return text;
}
