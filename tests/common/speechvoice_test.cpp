#include "common/speechvoice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <thread>

#include "platform/api/speech.h"
#include "platform/testing/scopedservice.h"

namespace {

/// Speech engine stand-in: remembers the spoken texts, the selected voice and the rate.
class FakeSpeech final : public platform::Speech {
public:
    explicit FakeSpeech(std::vector<std::string> voices) : m_voices(std::move(voices)) {}
    std::vector<std::string> Voices() override { return m_voices; }
    bool SelectVoice(int index) override {
        std::lock_guard lock(m_mutex);
        if (index < 0 || index >= static_cast<int>(m_voices.size()))
            return false;
        selected = index;
        return true;
    }
    void SetRate(int value) override { rate = value; }
    void SpeakAsync(std::string_view text) override {
        std::lock_guard lock(m_mutex);
        spoken.emplace_back(text);
    }
    bool SpeakSync(std::string_view text) override {
        std::lock_guard lock(m_mutex);
        spoken.emplace_back(text);
        ++syncCalls;
        return true;
    }
    void SetVolume(int value) override { volume = value; }
    std::vector<short> Synthesize(std::string_view) override { return {}; }
    int SampleRate() const override { return 22050; }
    std::vector<std::string> Spoken() {
        std::lock_guard lock(m_mutex);
        return spoken;
    }

    int selected = -1;
    int rate = 0;
    int volume = -1;
    int syncCalls = 0;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_voices;
    std::vector<std::string> spoken;
};

class SpeechVoiceTest : public ::testing::Test {
protected:
    /// Installs an engine with these voices for the rest of the test.
    FakeSpeech* Install(std::vector<std::string> voices) {
        m_engine.emplace(std::move(voices));
        return m_engine->Get();
    }

private:
    std::optional<platform::testing::ScopedService<FakeSpeech>> m_engine;
};

TEST_F(SpeechVoiceTest, IsSilentWhileOff) {
    FakeSpeech* engine = Install({"en", "de"});
    SpeechVoice voice;
    voice.SetText("Welcome to the KYR.");
    EXPECT_FALSE(voice.Create()) << "voice index -1: speech off";
    EXPECT_FALSE(voice.Speak("Done!", true));
    EXPECT_TRUE(engine->Spoken().empty());
}

TEST_F(SpeechVoiceTest, CreateAppliesRateAndVoiceAndGreets) {
    FakeSpeech* engine = Install({"en", "de"});
    SpeechVoice voice;
    voice.SetText("Welcome to the KYR.");
    voice.SetVoiceIndex(1);
    EXPECT_FALSE(voice.Speak("early", false)) << "chosen but not created";
    voice.SetRate(5);
    ASSERT_TRUE(voice.Create());
    EXPECT_EQ(engine->selected, 1);
    EXPECT_EQ(engine->rate, 5);
    EXPECT_TRUE(voice.Speak("Done!", true));
    EXPECT_EQ(engine->Spoken(), (std::vector<std::string>{"Welcome to the KYR.", "Done!"}));

    voice.Disable();
    EXPECT_FALSE(voice.Speak("Stop!", true));
    EXPECT_TRUE(voice.SelectVoice(0)) << "the voice object stays; choosing again only selects";
    EXPECT_TRUE(voice.Speak("Stop!", true));
}

TEST_F(SpeechVoiceTest, SelectingAMissingVoiceChangesNothing) {
    Install({"en", "de"});
    SpeechVoice voice;
    voice.SetVoiceIndex(0);
    EXPECT_EQ(voice.CountVoices(), 2);
    EXPECT_FALSE(voice.SelectVoice(-1));
    EXPECT_FALSE(voice.SelectVoice(2));
    EXPECT_EQ(voice.VoiceIndex(), 0);
    EXPECT_FALSE(voice.SetVolume(50)) << "no voice created yet";
}

TEST_F(SpeechVoiceTest, SpeaksSynchronouslyAndSetsTheVolumeOnceCreated) {
    FakeSpeech* engine = Install({"en"});
    SpeechVoice voice;
    voice.SetVoiceIndex(0);
    EXPECT_FALSE(voice.SpeakSync("early", true)) << "not created";
    ASSERT_TRUE(voice.Create());
    EXPECT_TRUE(voice.SpeakSync("Port Reset", false));
    EXPECT_EQ(engine->syncCalls, 1);
    EXPECT_EQ(engine->Spoken().back(), "Port Reset");
    EXPECT_TRUE(voice.SetVolume(150));
    EXPECT_EQ(engine->volume, 100) << "limited to 0..100";
    EXPECT_TRUE(voice.SetVolume(-5));
    EXPECT_EQ(engine->volume, 0);
    voice.Disable();
    EXPECT_FALSE(voice.SpeakSync("Stop!", true)) << "speech off";
}

TEST_F(SpeechVoiceTest, WithoutAnEngineEverythingFailsQuietly) {
    Install({});
    SpeechVoice voice;
    voice.SetVoiceIndex(0);
    voice.SetText("Welcome to the KYR.");
    EXPECT_FALSE(voice.Create());
    EXPECT_FALSE(voice.Speak("Done!", false));
    EXPECT_FALSE(voice.SelectVoice(0));
    EXPECT_EQ(voice.Text(), "Voice Selection Failed");
    EXPECT_EQ(voice.CountVoices(), 0);
}

TEST_F(SpeechVoiceTest, SpeakStatusWorksFromWorkerThreads) {
    FakeSpeech* engine = Install({"en"});
    g_SpeechVoice.SetVoiceIndex(0);
    ASSERT_TRUE(g_SpeechVoice.Create());
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([] {
            for (int k = 0; k < 50; ++k)
                SpeakStatus("Please Wait!", 1);
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(engine->Spoken().size(), 1u + 200u);
    g_SpeechVoice.Disable();
    EXPECT_FALSE(SpeakStatus("Done!", 1));
}

}  // namespace
