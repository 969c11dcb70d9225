#include "instrument/linkhooks.h"

#include <utility>

#include "common/guarded.h"

#include "platform/api/services.h"
#include "platform/api/sound.h"

namespace {

common::Guarded<LinkHooks>& Hooks() {
    static common::Guarded<LinkHooks> hooks;
    return hooks;
}

}  // namespace

void InstallLinkHooks(LinkHooks hooks) {
    Hooks().Set(std::move(hooks));
}

void NotifyConnectionStatus(int tryingBaud) {
    const std::function<void(int)> fn = Hooks().Get().updateConnectionStatus;
    if (fn)
        fn(tryingBaud);
}

void NotifySoundEffect(int index) {
    const std::function<void(int)> fn = Hooks().Get().playSoundEffect;
    if (fn) {
        fn(index);
    } else if (index >= 0 && index <= 7) {
        platform::GetSound().PlayEffect(index);
    }
}
