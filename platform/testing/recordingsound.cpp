/*
 * Appends effect indices to a list under a mutex; Played returns a copy, which later effects or
 * Clear leave unchanged.
 */
#include "platform/testing/recordingsound.h"

namespace platform::testing {

void RecordingSound::PlayEffect(int index) {
    std::lock_guard lock(m_mutex);
    m_played.push_back(index);
}

std::vector<int> RecordingSound::Played() const {
    std::lock_guard lock(m_mutex);
    return m_played;
}

void RecordingSound::Clear() {
    std::lock_guard lock(m_mutex);
    m_played.clear();
}

}  // namespace platform::testing
