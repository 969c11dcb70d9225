#include "platform/impl/espeakspeech.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <espeak-ng/speak_lib.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>

#include "platform/api/uithread.h"
#include "platform/impl/qttext.h"

namespace platform {

struct EspeakSpeech::Shared {
    // Raised by every new text; synthesis and playback of an older text stop when they see it.
    std::atomic<unsigned> generation{0};
    // The sound being played; touched on the UI thread only.
    QPointer<QAudioSink> sink;
    QPointer<QBuffer> buffer;
};

namespace {

constexpr const char* kDefaultVoice = "en";

// The engine keeps global state, so the whole process drives it one call at a time.
struct Engine {
    std::mutex mutex;
    int sampleRate = 0;  // 0 when the engine did not start
    std::string appliedVoice;
    int appliedWordsPerMinute = 0;
    int appliedVolume = -1;
};

// Where the synthesis callback puts the samples of one call, and when it should give up.
struct Collector {
    std::vector<short>* samples = nullptr;
    const std::atomic<unsigned>* generation = nullptr;
    unsigned expected = 0;
};

int Collect(short* wav, int count, espeak_EVENT* events) {
    auto* collector = events != nullptr ? static_cast<Collector*>(events->user_data) : nullptr;
    if (collector == nullptr)
        return 0;
    if (wav != nullptr && count > 0)
        collector->samples->insert(collector->samples->end(), wav, wav + count);
    const bool superseded =
        collector->generation != nullptr && collector->generation->load() != collector->expected;
    return superseded ? 1 : 0;
}

Engine& TheEngine() {
    static Engine engine;
    static std::once_flag started;
    std::call_once(started, [] {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        if (rate > 0) {
            engine.sampleRate = rate;
            espeak_SetSynthCallback(&Collect);
        }
    });
    return engine;
}

// Makes the engine use `voice`, `wordsPerMinute` and `volume` (0..100); the engine's mutex must be
// held.
bool Apply(Engine& engine, const std::string& voice, int wordsPerMinute, int volume) {
    const std::string wanted = voice.empty() ? kDefaultVoice : voice;
    if (engine.appliedVoice != wanted) {
        if (espeak_SetVoiceByName(wanted.c_str()) != EE_OK)
            return false;
        engine.appliedVoice = wanted;
        engine.appliedWordsPerMinute = 0;  // a new voice starts at its own rate and volume
        engine.appliedVolume = -1;
    }
    if (engine.appliedWordsPerMinute != wordsPerMinute) {
        espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
        engine.appliedWordsPerMinute = wordsPerMinute;
    }
    if (engine.appliedVolume != volume) {
        // The engine's scale runs to 200; its normal loudness, 100, is our full volume.
        espeak_SetParameter(espeakVOLUME, volume, 0);
        engine.appliedVolume = volume;
    }
    return true;
}

}  // namespace

EspeakSpeech::EspeakSpeech(UiThread& ui) : m_ui(ui), m_shared(std::make_shared<Shared>()) {}

EspeakSpeech::~EspeakSpeech() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        ++m_shared->generation;
    }
    m_wake.notify_all();
    if (m_speaker.joinable())
        m_speaker.join();
}

bool EspeakSpeech::IsAvailable() const {
    return TheEngine().sampleRate > 0;
}

int EspeakSpeech::SampleRate() const {
    const int rate = TheEngine().sampleRate;
    return rate > 0 ? rate : 22050;
}

int EspeakSpeech::WordsPerMinute(int rate) {
    const double wpm = espeakRATE_NORMAL * std::pow(3.0, std::clamp(rate, -10, 10) / 10.0);
    return std::clamp(static_cast<int>(std::lround(wpm)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

const std::vector<EspeakSpeech::Voice>& EspeakSpeech::VoiceList() {
    if (m_voices)
        return *m_voices;
    std::vector<Voice> voices;
    Engine& engine = TheEngine();
    if (engine.sampleRate > 0) {
        std::lock_guard engineLock(engine.mutex);
        if (const espeak_VOICE** list = espeak_ListVoices(nullptr)) {
            for (; *list != nullptr; ++list) {
                const espeak_VOICE* voice = *list;
                if (voice->name == nullptr || voice->identifier == nullptr)
                    continue;
                voices.push_back({FromQString(QString::fromUtf8(voice->name)), voice->identifier});
            }
        }
    }
    std::sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
        return a.name != b.name ? a.name < b.name : a.identifier < b.identifier;
    });
    m_voices = std::move(voices);
    return *m_voices;
}

std::vector<std::string> EspeakSpeech::Voices() {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const Voice& voice : VoiceList())
        names.push_back(voice.name);
    return names;
}

bool EspeakSpeech::SelectVoice(int index) {
    std::string identifier;
    int rate = 0;
    int volume = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto& voices = VoiceList();
        if (index < 0 || index >= static_cast<int>(voices.size()))
            return false;
        identifier = voices[static_cast<std::size_t>(index)].identifier;
        rate = m_rate;
        volume = m_volume;
    }
    // Loading the voice waits for a synthesis in progress; SpeakAsync must not wait with it.
    Engine& engine = TheEngine();
    {
        std::lock_guard engineLock(engine.mutex);
        if (!Apply(engine, identifier, WordsPerMinute(rate), volume))
            return false;
    }
    std::lock_guard lock(m_mutex);
    m_voice = identifier;
    return true;
}

void EspeakSpeech::SetRate(int rate) {
    std::lock_guard lock(m_mutex);
    m_rate = std::clamp(rate, -10, 10);
}

void EspeakSpeech::SetVolume(int volume) {
    std::lock_guard lock(m_mutex);
    m_volume = std::clamp(volume, 0, 100);
}

std::vector<short> EspeakSpeech::Synthesize(std::string_view text) {
    return SynthesizeUnless(text, std::nullopt);
}

std::vector<short> EspeakSpeech::SynthesizeUnless(std::string_view text, std::optional<unsigned> generation) {
    std::vector<short> samples;
    std::string voice;
    int rate = 0;
    int volume = 0;
    {
        std::lock_guard lock(m_mutex);
        voice = m_voice;
        rate = m_rate;
        volume = m_volume;
    }
    Engine& engine = TheEngine();
    if (engine.sampleRate <= 0 || text.empty())
        return samples;
    const QByteArray utf8 = ToQString(text).toUtf8();
    Collector collector{&samples, generation ? &m_shared->generation : nullptr, generation.value_or(0)};
    std::lock_guard engineLock(engine.mutex);
    if (!Apply(engine, voice, WordsPerMinute(rate), volume))
        return samples;
    espeak_Synth(utf8.constData(), static_cast<std::size_t>(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                 espeakCHARS_UTF8, nullptr, &collector);
    return samples;
}

void EspeakSpeech::SpeakAsync(std::string_view text) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        m_pending = std::string(text);
        ++m_shared->generation;
        if (!m_speaker.joinable())
            m_speaker = std::thread([this] { SpeakerLoop(); });
    }
    m_wake.notify_one();
}

bool EspeakSpeech::SpeakSync(std::string_view text) {
    unsigned generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return false;
        m_pending.reset();  // this text replaces one queued or being spoken
        generation = ++m_shared->generation;
    }
    std::vector<short> samples = SynthesizeUnless(text, generation);
    if (samples.empty())
        return false;
    const auto duration =
        std::chrono::milliseconds(static_cast<long long>(samples.size()) * 1000 / std::max(1, SampleRate()));
    auto finished = std::make_shared<std::atomic<bool>>(false);
    Play(std::move(samples), generation, finished);
    // The sound plays on the UI thread; a generous bound keeps a stalled audio device from
    // holding the caller for ever.
    return m_ui.WaitFor([&] { return finished->load(); }, duration + std::chrono::seconds(2));
}

void EspeakSpeech::SpeakerLoop() {
    for (;;) {
        std::string text;
        unsigned generation = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_pending.has_value(); });
            if (m_stop)
                return;
            text = std::move(*m_pending);
            m_pending.reset();
            generation = m_shared->generation.load();
        }
        std::vector<short> samples = SynthesizeUnless(text, generation);
        if (!samples.empty() && generation == m_shared->generation.load())
            Play(std::move(samples), generation);
    }
}

void EspeakSpeech::Play(std::vector<short> samples, unsigned generation,
                        std::shared_ptr<std::atomic<bool>> finished) {
    const int sampleRate = SampleRate();
    m_ui.Post([shared = m_shared, samples = std::move(samples), generation, sampleRate, finished] {
        // Whatever stops this sound from playing to its end counts as its end for a waiting caller.
        struct EndOnExit {
            std::shared_ptr<std::atomic<bool>> flag;
            bool armed = true;
            ~EndOnExit() {
                if (armed && flag)
                    flag->store(true);
            }
        } end{finished};
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr || generation != shared->generation.load())
            return;
        if (shared->sink) {
            shared->sink->stop();
            shared->sink->deleteLater();
        }
        if (shared->buffer)
            shared->buffer->deleteLater();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        auto* buffer = new QBuffer(app);
        buffer->setData(reinterpret_cast<const char*>(samples.data()),
                        static_cast<qsizetype>(samples.size() * sizeof(short)));
        buffer->open(QIODevice::ReadOnly);
        auto* sink = new QAudioSink(device, format, app);
        shared->buffer = buffer;
        shared->sink = sink;
        if (finished) {
            QObject::connect(sink, &QAudioSink::stateChanged, sink, [finished](QAudio::State state) {
                if (state == QAudio::IdleState || state == QAudio::StoppedState)
                    finished->store(true);
            });
            QObject::connect(sink, &QObject::destroyed, [finished] { finished->store(true); });
            end.armed = false;
        }
        sink->start(buffer);
    });
}

}  // namespace platform
