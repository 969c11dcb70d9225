#include "ground/installform.h"

#include <string>

#include "common/appdefaults.h"
#include "common/folders.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "platform/api/services.h"
#include "platform/api/sound.h"

std::unique_ptr<CxDialog> LoadInstallationForm(const char* relativePath, void* owner) {
    const std::string root = common::InstallRoot();
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = common::ResolvePath(root, relativePath).value_or(root + relativePath);
    form->m_owner = owner;
    form->m_programName = GetProgramName();
    if (!form->LoadForm())
        return nullptr;
    return form;
}

void PlayGroundSoundEffect(int index) {
    if (g_SoundEffects != 0 && index >= 0 && index < platform::Sound::kEffectCount)
        platform::GetSound().PlayEffect(index);
}
