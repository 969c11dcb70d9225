#include "common/soundeffect.h"

#include "common/appdefaults.h"
#include "platform/api/services.h"
#include "platform/api/sound.h"

void PlaySoundEffect(int index) {
    if (g_SoundEffects == 0 || index < 0 || index >= platform::Sound::kEffectCount)
        return;
    platform::GetSound().PlayEffect(index);
}
