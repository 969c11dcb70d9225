#include "common/speechvoice.h"

#include <algorithm>

#include "platform/api/services.h"
#include "platform/api/speech.h"

SpeechVoice g_SpeechVoice;

namespace {
constexpr const char* kVoiceSelectionFailed = "Voice Selection Failed";
}

bool SpeechVoice::Create() {
    if (!m_available || m_voiceIndex < 0)
        return false;
    {
        std::lock_guard lock(m_mutex);
        platform::Speech& speech = platform::GetSpeech();
        if (speech.Voices().empty())
            return false;  // no engine or no voice installed
        m_voice = &speech;
    }
    SetRate(m_rate);
    SelectVoice(m_voiceIndex);
    const bool spoken = Speak(Text(), false);
    m_available = spoken;
    return spoken;
}

bool SpeechVoice::Speak(std::string_view text, bool /*purge*/) {
    if (m_voiceIndex < 0)
        return false;
    std::lock_guard lock(m_mutex);
    if (m_voice == nullptr)
        return false;
    m_voice->SpeakAsync(text);
    return true;
}

bool SpeechVoice::SetRate(int rate) {
    m_rate = rate;
    std::lock_guard lock(m_mutex);
    if (m_voice == nullptr)
        return false;
    m_voice->SetRate(rate);
    return true;
}

bool SpeechVoice::SpeakSync(std::string_view text, bool /*purge*/) {
    platform::Speech* voice = nullptr;
    {
        std::lock_guard lock(m_mutex);
        voice = m_voice;
    }
    if (m_voiceIndex < 0 || voice == nullptr)
        return false;
    // Not under the lock: the wait may run other UI work that speaks.
    return voice->SpeakSync(text);
}

bool SpeechVoice::SetVolume(int volume) {
    std::lock_guard lock(m_mutex);
    if (m_voice == nullptr)
        return false;
    m_voice->SetVolume(std::clamp(volume, 0, 100));
    return true;
}

bool SpeechVoice::SelectVoice(int index) {
    std::lock_guard lock(m_mutex);
    platform::Speech& speech = m_voice != nullptr ? *m_voice : platform::GetSpeech();
    const auto voices = speech.Voices();
    if (voices.empty()) {
        m_text = kVoiceSelectionFailed;
        return false;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= voices.size())
        return false;
    if (!speech.SelectVoice(index))
        return false;
    m_voiceIndex = index;
    return true;
}

int SpeechVoice::CountVoices() {
    std::lock_guard lock(m_mutex);
    platform::Speech& speech = m_voice != nullptr ? *m_voice : platform::GetSpeech();
    return static_cast<int>(speech.Voices().size());
}

std::string SpeechVoice::Text() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}

void SpeechVoice::SetText(std::string text) {
    std::lock_guard lock(m_mutex);
    m_text = std::move(text);
}

bool SpeakStatus(std::string_view text, int purge) {
    return g_SpeechVoice.Speak(text, purge != 0);
}
