#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Text to speech.
class Speech {
public:
    virtual ~Speech() = default;
    /// Names of the installed voices, in a stable order.
    virtual std::vector<std::string> Voices() = 0;
    /// Selects a voice by index into Voices(); false when there is no such voice.
    virtual bool SelectVoice(int index) = 0;
    /// Rate from -10 (slowest) to 10 (fastest), 0 normal, as the system's settings store it.
    virtual void SetRate(int rate) = 0;
    /// Starts speaking and returns at once; a new text replaces one still being spoken.
    virtual void SpeakAsync(std::string_view text) = 0;
    /// Speaks the text and returns when it has been spoken (or could not be); a text still being
    /// spoken is cut off first. On the UI thread the wait keeps its events moving. False when
    /// nothing could be spoken.
    virtual bool SpeakSync(std::string_view text) = 0;
    /// Loudness of the texts spoken from now on, 0 (silent) to 100 (full, the start value);
    /// other values are limited to that range.
    virtual void SetVolume(int volume) = 0;
    /// Synthesises a text to 16-bit mono samples at SampleRate(), without playing it.
    virtual std::vector<short> Synthesize(std::string_view text) = 0;
    virtual int SampleRate() const = 0;
};

}  // namespace platform
