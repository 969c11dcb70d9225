#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/impl/espeakspeech.h"
#include "platform/impl/qtuithread.h"
#include "tests/platform/qtapplication.h"

namespace {

using namespace std::chrono_literals;

class EspeakSpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        if (!m_speech.IsAvailable())
            GTEST_FAIL() << "espeak-ng did not start: is espeak-ng-data installed?";
    }
    platform::QtUiThread m_ui;
    platform::EspeakSpeech m_speech{m_ui};
};

TEST_F(EspeakSpeechTest, ListsVoicesInAStableOrderAndSelectsOnlyListedOnes) {
    const std::vector<std::string> voices = m_speech.Voices();
    ASSERT_FALSE(voices.empty());
    EXPECT_EQ(m_speech.Voices(), voices);
    EXPECT_TRUE(std::is_sorted(voices.begin(), voices.end()));
    EXPECT_TRUE(std::any_of(voices.begin(), voices.end(), [](const std::string& name) {
        return name.find("English") != std::string::npos;
    })) << "espeak-ng-data ships English voices";

    EXPECT_FALSE(m_speech.SelectVoice(-1));
    EXPECT_FALSE(m_speech.SelectVoice(static_cast<int>(voices.size())));
    const auto english = std::find_if(voices.begin(), voices.end(), [](const std::string& name) {
        return name.find("English") != std::string::npos;
    });
    EXPECT_TRUE(m_speech.SelectVoice(static_cast<int>(english - voices.begin())));
}

TEST_F(EspeakSpeechTest, SynthesisesSpeechWhoseLengthFollowsTheRate) {
    const std::string text = "Measurement complete. Ground impedance 0.25 ohms.";
    m_speech.SetRate(0);
    const std::vector<short> normal = m_speech.Synthesize(text);
    ASSERT_FALSE(normal.empty());
    const double seconds = static_cast<double>(normal.size()) / m_speech.SampleRate();
    EXPECT_GT(seconds, 1.0) << "eight words at 175 words per minute last about three seconds";
    EXPECT_LT(seconds, 8.0);
    const auto loudest = std::max_element(normal.begin(), normal.end(),
                                          [](short a, short b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*loudest), 1000) << "speech, not silence";

    m_speech.SetRate(10);
    const std::size_t fast = m_speech.Synthesize(text).size();
    m_speech.SetRate(-10);
    const std::size_t slow = m_speech.Synthesize(text).size();
    EXPECT_LT(fast, normal.size());
    EXPECT_GT(slow, normal.size());

    EXPECT_TRUE(m_speech.Synthesize("").empty());
}

TEST_F(EspeakSpeechTest, VolumeScalesTheSpokenSamples) {
    const auto rms = [](const std::vector<short>& samples) {
        double sum = 0;
        for (short s : samples)
            sum += static_cast<double>(s) * s;
        return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
    };
    const std::string text = "Port Reset";
    const double full = rms(m_speech.Synthesize(text));
    m_speech.SetVolume(25);
    const double quiet = rms(m_speech.Synthesize(text));
    m_speech.SetVolume(500);  // limited to full
    const double limited = rms(m_speech.Synthesize(text));
    ASSERT_GT(full, 100.0);
    EXPECT_LT(quiet, 0.5 * full) << "a quarter of the volume";
    EXPECT_NEAR(limited, full, 0.05 * full);
}

TEST_F(EspeakSpeechTest, SpeaksSynchronouslyFromTheUiThreadAndReturnsWhenDone) {
    // On the UI thread the wait must keep the events moving, or the sound that plays there would
    // never end. Without an audio device the text ends at once; either way the call returns.
    const auto start = std::chrono::steady_clock::now();
    const bool spoken = m_speech.SpeakSync("Done!");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(spoken);
    EXPECT_LT(waited, 10s);
    EXPECT_FALSE(m_speech.SpeakSync("")) << "nothing to speak";
}

TEST_F(EspeakSpeechTest, NewTextsReplaceOldOnesFromManyThreadsWithoutBlocking) {
    // Speaking must return at once and survive texts that arrive while others are synthesised,
    // and the object must shut down with texts still pending.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> speakers;
    for (int t = 0; t < 4; ++t) {
        speakers.emplace_back([this, t] {
            for (int i = 0; i < 5; ++i)
                m_speech.SpeakAsync("Channel " + std::to_string(t * 5 + i) + " done");
        });
    }
    for (auto& speaker : speakers)
        speaker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    m_ui.WaitFor([] { return false; }, 200ms);  // lets queued playback run
}

struct RateCase {
    const char* name;
    int rate;
    int wordsPerMinute;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

// 175 * 3^(rate/10), clamped to the engine's 80..450 words per minute.
const RateCase kRateCases[] = {
    {"Normal", 0, 175},     {"Fastest", 10, 450},    {"AboveRange", 25, 450}, {"Slowest", -10, 80},
    {"HalfFaster", 5, 303}, {"HalfSlower", -5, 101}, {"OneStep", 1, 195},
};

class SpeechRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(SpeechRate, MapsToWordsPerMinute) {
    EXPECT_EQ(platform::EspeakSpeech::WordsPerMinute(GetParam().rate), GetParam().wordsPerMinute);
}

INSTANTIATE_TEST_SUITE_P(Rates, SpeechRate, ::testing::ValuesIn(kRateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
