#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/api/sound.h"

namespace platform {

class UiThread;

/// The eight sound effects, played with Qt Multimedia from the WAVE files of a folder. Effects are
/// loaded and played on the UI thread; PlayEffect may be called from any thread and returns at once.
class QtSound final : public Sound {
public:
    /// `soundFolder` holds the effects' files (EffectFileName); `ui` must outlive this object.
    QtSound(UiThread& ui, std::string soundFolder);
    ~QtSound() override;

    void PlayEffect(int index) override;

    /// File name of effect `index` (0..7), named after what the program plays it for.
    static const char* EffectFileName(int index);

private:
    struct Effects;  // the loaded effects, shared with queued calls

    UiThread& m_ui;
    std::string m_folder;
    std::shared_ptr<Effects> m_effects;
};

}  // namespace platform
