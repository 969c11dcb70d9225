#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/api/speech.h"

namespace platform::testing {

/// Records the texts it is asked to speak; offers the voices it is given and synthesises silence.
class RecordingSpeech final : public Speech {
public:
    explicit RecordingSpeech(std::vector<std::string> voices = {"Voice A", "Voice B"});

    std::vector<std::string> Voices() override;
    bool SelectVoice(int index) override;
    void SetRate(int rate) override;
    void SpeakAsync(std::string_view text) override;
    /// Records the text as spoken and returns at once.
    bool SpeakSync(std::string_view text) override;
    void SetVolume(int volume) override;
    /// One sample of silence per character, so that callers see a non-empty result.
    std::vector<short> Synthesize(std::string_view text) override;
    int SampleRate() const override { return 22050; }

    std::vector<std::string> SpokenTexts() const;
    int SelectedVoice() const;  // -1 until a voice is selected
    int Rate() const;
    int Volume() const;  // 100 until set

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_voices;
    std::vector<std::string> m_spoken;
    int m_selected = -1;
    int m_rate = 0;
    int m_volume = 100;
};

}  // namespace platform::testing
