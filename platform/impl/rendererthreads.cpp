#include "platform/impl/rendererthreads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "common/cformat.h"

namespace platform {
namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;
/// The address space a thread's first malloc reserves for its own arena (glibc's heap size on
/// 64-bit machines).
constexpr std::uint64_t kArenaBytes = 64 * kMegabyte;
/// The renderer's threads of one rasteriser thread: the rasteriser and the compute pool's.
constexpr std::uint64_t kThreadsPerRasteriser = 2;
/// What a context takes besides its threads and pictures: the code generator, its code and the
/// renderer's state, as measured on llvmpipe (about 100 MB), with room to spare.
constexpr std::uint64_t kContextBytes = 256 * kMegabyte;
/// Copies of the picture a context holds: its colour buffer, the renderer's colour, depth and
/// stencil buffers and the picture read back.
constexpr std::uint64_t kPictureCopies = 4;
/// The stack glibc gives a thread when the stack limit is unlimited.
constexpr std::uint64_t kUnlimitedStackBytes = 32 * kMegabyte;

int Processors() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

double Megabytes(std::uint64_t bytes) {
    return static_cast<double>(bytes) / static_cast<double>(kMegabyte);
}

}  // namespace

RendererBudget RendererBudgetFor(const AddressSpace& space, int processors, int width, int height) {
    RendererBudget budget;
    budget.threads = std::max(processors, 0);
    if (!space.limit)
        return budget;
    const std::uint64_t pictures = kPictureCopies * 4 * static_cast<std::uint64_t>(std::max(width, 0)) *
                                   static_cast<std::uint64_t>(std::max(height, 0));
    const std::uint64_t needed = kContextBytes + pictures;
    const std::uint64_t left = *space.limit > space.used ? *space.limit - space.used : 0;
    if (left < needed) {
        budget.threads = 0;
        budget.refusal = common::CFormat(
            "The software OpenGL renderer needs about %.0f MB of address space for a %d x %d picture; the "
            "process has %.0f MB left under its limit of %.0f MB",
            Megabytes(needed), width, height, Megabytes(left), Megabytes(*space.limit));
        return budget;
    }
    const std::uint64_t perRasteriser = kThreadsPerRasteriser * (space.stackPerThread + kArenaBytes);
    budget.threads =
        static_cast<int>(std::min<std::uint64_t>(budget.threads, (left - needed) / perRasteriser));
    return budget;
}

AddressSpace ProcessAddressSpace() {
    AddressSpace space;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        space.limit = limit.rlim_cur;
    space.stackPerThread = getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                               ? static_cast<std::uint64_t>(limit.rlim_cur)
                               : kUnlimitedStackBytes;
    // The process's size in pages is the first number of its statm line.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        if (std::fscanf(statm, "%llu", &pages) == 1)
            space.used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        std::fclose(statm);
    }
    return space;
}

std::string RendererRefusal(int width, int height) {
    return RendererBudgetFor(ProcessAddressSpace(), Processors(), width, height).refusal;
}

void BoundRendererThreads(int width, int height) {
    static std::once_flag once;
    std::call_once(once, [width, height] {
        if (std::getenv("LP_NUM_THREADS") != nullptr)
            return;
        const AddressSpace space = ProcessAddressSpace();
        if (!space.limit)
            return;
        const RendererBudget budget = RendererBudgetFor(space, Processors(), width, height);
        setenv("LP_NUM_THREADS", std::to_string(budget.threads).c_str(), 0);
    });
}

}  // namespace platform
