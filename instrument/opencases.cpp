#include "instrument/opencases.h"

#include <mutex>

namespace {

std::mutex& PathsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Paths() {
    static std::vector<std::string> paths;
    return paths;
}

}  // namespace

void SetOpenCasePaths(std::vector<std::string> paths) {
    std::lock_guard lock(PathsMutex());
    Paths() = std::move(paths);
}

std::vector<std::string> GetOpenCasePaths() {
    std::lock_guard lock(PathsMutex());
    return Paths();
}
