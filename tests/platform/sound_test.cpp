#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QProcess>

#include "platform/api/sound.h"
#include "platform/impl/qtsound.h"

namespace {

std::filesystem::path SoundFolder() {
    const char* home = std::getenv("KYR_HOME");
    return std::filesystem::path(home != nullptr ? home : "") / "sounds";
}

TEST(QtSound, EveryEffectIsAShortPcmWaveInTheInstallationTree) {
    // ffprobe (FFmpeg) reads the files independently of the program's own player.
    for (int index = 0; index < platform::Sound::kEffectCount; ++index) {
        const char* name = platform::QtSound::EffectFileName(index);
        ASSERT_NE(name, nullptr) << index;
        const std::filesystem::path file = SoundFolder() / name;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;

        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                "stream=codec_name,channels:format=duration", "-of",
                                "default=noprint_wrappers=1", QString::fromStdString(file.string())});
        ASSERT_TRUE(probe.waitForFinished(10000)) << "ffprobe is installed by scripts/install-deps.sh";
        const QString report = QString::fromUtf8(probe.readAllStandardOutput());
        EXPECT_TRUE(report.contains("codec_name=pcm_s16le")) << name << ": " << report.toStdString();
        const auto at = report.indexOf("duration=");
        ASSERT_GE(at, 0) << report.toStdString();
        const double seconds = report.mid(at + 9).section('\n', 0, 0).toDouble();
        EXPECT_GT(seconds, 0.03) << name;
        EXPECT_LT(seconds, 1.0) << name;
    }
    EXPECT_EQ(platform::QtSound::EffectFileName(platform::Sound::kEffectCount), nullptr);
    EXPECT_EQ(platform::QtSound::EffectFileName(-1), nullptr);
}

}  // namespace
