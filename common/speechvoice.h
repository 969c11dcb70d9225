#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {
class Speech;
}

/// The program's one speech voice, on the platform's speech service. Speech is off while the
/// voice index is -1; a voice chosen but not yet created speaks nothing either. Every operation
/// may be called from any thread; failures are silent (the result says false).
class SpeechVoice {
public:
    SpeechVoice() = default;
    SpeechVoice(const SpeechVoice&) = delete;
    SpeechVoice& operator=(const SpeechVoice&) = delete;

    /// Connects to the speech service, applies rate and voice index, and speaks the greeting
    /// (Text()). False when speech is off or no speech engine with voices is present.
    bool Create();
    /// Hands the text (Windows-1252) to the voice and returns at once. Purge cuts off what is
    /// being spoken; the platform's voice replaces an unfinished text in either case.
    bool Speak(std::string_view text, bool purge);
    /// Speaks the text and returns when it has been spoken. A text being spoken is always cut off
    /// first (the platform's voice speaks one text at a time), whatever `purge` says.
    bool SpeakSync(std::string_view text, bool purge);
    bool SetRate(int rate);
    /// Loudness 0 to 100 (values outside are limited); false while no voice was created.
    bool SetVolume(int volume);
    /// Switches to installed voice `index`; false (index unchanged) for a negative index or one
    /// beyond the installed voices.
    bool SelectVoice(int index);
    int CountVoices();
    void Disable() { m_voiceIndex = -1; }

    int VoiceIndex() const { return m_voiceIndex; }
    /// Sets the index the configuration stored, without switching the voice (Create applies it).
    void SetVoiceIndex(int index) { m_voiceIndex = index; }
    int Rate() const { return m_rate; }
    bool Available() const { return m_available; }
    std::string Text() const;
    void SetText(std::string text);

private:
    mutable std::mutex m_mutex;
    platform::Speech* m_voice = nullptr;  // the platform's service once Create succeeded
    std::atomic<int> m_voiceIndex{-1};
    std::atomic<int> m_rate{0};
    std::atomic<bool> m_available{true};
    std::string m_text;
};

extern SpeechVoice g_SpeechVoice;

/// Speaks a short status text through g_SpeechVoice (purge nonzero cuts off the text being
/// spoken); false when speech is off or unavailable.
bool SpeakStatus(std::string_view text, int purge);
