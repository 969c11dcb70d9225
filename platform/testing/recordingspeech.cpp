/*
 * Stands in for a speech engine by storing texts and settings under one mutex and producing no
 * sound. Both speak calls append to the same list, so SpokenTexts shows their order but not which
 * call was used.
 */
#include "platform/testing/recordingspeech.h"

namespace platform::testing {

RecordingSpeech::RecordingSpeech(std::vector<std::string> voices) : m_voices(std::move(voices)) {}

std::vector<std::string> RecordingSpeech::Voices() {
    std::lock_guard lock(m_mutex);
    return m_voices;
}

bool RecordingSpeech::SelectVoice(int index) {
    std::lock_guard lock(m_mutex);
    // A refused index leaves the earlier selection in place: with two voices, 1 is accepted and 2
    // is not.
    if (index < 0 || index >= static_cast<int>(m_voices.size()))
        return false;
    m_selected = index;
    return true;
}

void RecordingSpeech::SetRate(int rate) {
    std::lock_guard lock(m_mutex);
    m_rate = rate;
}

void RecordingSpeech::SpeakAsync(std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_spoken.emplace_back(text);
}

bool RecordingSpeech::SpeakSync(std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_spoken.emplace_back(text);
    return true;
}

void RecordingSpeech::SetVolume(int volume) {
    std::lock_guard lock(m_mutex);
    m_volume = volume;
}

int RecordingSpeech::Volume() const {
    std::lock_guard lock(m_mutex);
    return m_volume;
}

// Needs no lock because it touches no member, and the text does not appear in SpokenTexts. "abc"
// gives three zero samples; empty text gives none.
std::vector<short> RecordingSpeech::Synthesize(std::string_view text) {
    return std::vector<short>(text.size(), 0);
}

std::vector<std::string> RecordingSpeech::SpokenTexts() const {
    std::lock_guard lock(m_mutex);
    return m_spoken;
}

int RecordingSpeech::SelectedVoice() const {
    std::lock_guard lock(m_mutex);
    return m_selected;
}

int RecordingSpeech::Rate() const {
    std::lock_guard lock(m_mutex);
    return m_rate;
}

}  // namespace platform::testing
