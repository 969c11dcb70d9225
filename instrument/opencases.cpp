#include "instrument/opencases.h"

#include <mutex>
#include <utility>

OpenCaseCount g_OpenCases;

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

void ChooseOpenCases(std::vector<std::string> paths) {
    g_OpenCases.count = static_cast<int>(paths.size());
    g_OpenCases.combinedSoil = g_OpenCases.count >= 2 ? 1 : 0;
    SetOpenCasePaths(std::move(paths));
}
