#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/speech.h"

namespace platform {

class UiThread;

/// Speech through the espeak-ng library. Texts are synthesised on a worker thread and played through
/// Qt Multimedia on the UI thread; a new text stops the one being synthesised or played. All members
/// may be called from any thread. The engine is shared by every instance of the process.
class EspeakSpeech final : public Speech {
public:
    /// `ui` must outlive this object.
    explicit EspeakSpeech(UiThread& ui);
    ~EspeakSpeech() override;

    std::vector<std::string> Voices() override;
    bool SelectVoice(int index) override;
    void SetRate(int rate) override;
    void SpeakAsync(std::string_view text) override;
    bool SpeakSync(std::string_view text) override;
    void SetVolume(int volume) override;
    std::vector<short> Synthesize(std::string_view text) override;
    int SampleRate() const override;

    /// Words per minute for a rate of -10..10: 175 * 3^(rate / 10), within the engine's 80..450.
    static int WordsPerMinute(int rate);

    /// Whether the engine started (its voice data was found).
    bool IsAvailable() const;

private:
    struct Voice {
        std::string name;        // as listed, Windows-1252
        std::string identifier;  // the engine's own name of the voice file
    };

    const std::vector<Voice>& VoiceList();
    /// Synthesises `text`, giving up when the generation moves away from `generation` (if given).
    std::vector<short> SynthesizeUnless(std::string_view text, std::optional<unsigned> generation);
    void SpeakerLoop();
    /// Plays on the UI thread; `finished` (when given) is raised once the sound has ended or
    /// cannot be played.
    void Play(std::vector<short> samples, unsigned generation,
              std::shared_ptr<std::atomic<bool>> finished = nullptr);

    struct Shared;  // what queued playback calls share with this object

    UiThread& m_ui;
    std::shared_ptr<Shared> m_shared;
    std::mutex m_mutex;  // guards the members below
    std::optional<std::vector<Voice>> m_voices;
    std::string m_voice;  // identifier of the selected voice, empty for the engine's default
    int m_rate = 0;
    int m_volume = 100;
    std::optional<std::string> m_pending;
    bool m_stop = false;
    std::condition_variable m_wake;
    std::thread m_speaker;
};

}  // namespace platform
