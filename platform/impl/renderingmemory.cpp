#include "platform/impl/renderingmemory.h"

#include <malloc.h>

#include <mutex>

namespace platform {

void KeepFreedMemoryForRendering() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int kKeptBytes = 64 * 1024 * 1024;
        mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    });
}

}  // namespace platform
