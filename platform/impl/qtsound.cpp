#include "platform/impl/qtsound.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include "platform/api/uithread.h"

namespace platform {
namespace {

constexpr std::array<const char*, Sound::kEffectCount> kEffectFiles = {
    "error.wav",           // 0: errors, end of some calibration steps
    "done.wav",            // 1: an operation ended
    "step.wav",            // 2: acquisition and calibration steps
    "sourceon.wav",        // 3: the source switched on; a computation stopped
    "calibration.wav",     // 4: calibration procedures
    "unitfound.wav",       // 5: a unit answered the link
    "unitlost.wav",        // 6: the unit was lost; warnings
    "unexpectedreply.wav"  // 7: the unit gave an unexpected reply
};

}  // namespace

struct QtSound::Effects {
    // Created on first use, owned by the application object; touched on the UI thread only.
    std::array<QPointer<QSoundEffect>, Sound::kEffectCount> effects;
};

QtSound::QtSound(UiThread& ui, std::string soundFolder)
    : m_ui(ui), m_folder(std::move(soundFolder)), m_effects(std::make_shared<Effects>()) {}

QtSound::~QtSound() = default;

const char* QtSound::EffectFileName(int index) {
    if (index < 0 || index >= kEffectCount)
        return nullptr;
    return kEffectFiles[static_cast<std::size_t>(index)];
}

void QtSound::PlayEffect(int index) {
    const char* name = EffectFileName(index);
    if (name == nullptr)
        return;
    const QString path = QString::fromStdString(m_folder) + QLatin1Char('/') + QLatin1String(name);
    m_ui.Post([effects = m_effects, index, path] {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr)
            return;
        QPointer<QSoundEffect>& effect = effects->effects[static_cast<std::size_t>(index)];
        if (!effect) {
            effect = new QSoundEffect(app);
            effect->setSource(QUrl::fromLocalFile(path));
        }
        effect->play();
    });
}

}  // namespace platform
