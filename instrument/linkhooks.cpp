#include "instrument/linkhooks.h"

#include <mutex>

#include "platform/api/services.h"
#include "platform/api/sound.h"

namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

LinkHooks& Hooks() {
    static LinkHooks hooks;
    return hooks;
}

}  // namespace

void InstallLinkHooks(LinkHooks hooks) {
    std::lock_guard lock(HookMutex());
    Hooks() = std::move(hooks);
}

void NotifyConnectionStatus(int tryingBaud) {
    std::function<void(int)> fn;
    {
        std::lock_guard lock(HookMutex());
        fn = Hooks().updateConnectionStatus;
    }
    if (fn)
        fn(tryingBaud);
}

void NotifySoundEffect(int index) {
    std::function<void(int)> fn;
    {
        std::lock_guard lock(HookMutex());
        fn = Hooks().playSoundEffect;
    }
    if (fn) {
        fn(index);
    } else if (index >= 0 && index <= 7) {
        platform::GetSound().PlayEffect(index);
    }
}
