// The software renderer's threads within the process's address space: under ulimit -v its sixteen
// threads a context took 2.5 GB, and the context crashed while it was made, or a later thread
// could not start and the picture never came.

#include "platform/impl/rendererthreads.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::AddressSpace;
using platform::RendererBudgetFor;

constexpr std::uint64_t kMb = 1024 * 1024;

TEST(RendererThreads, TakeWhatTheAddressSpaceLeaves) {
    struct Case {
        const char* name;
        AddressSpace space;
        int threads;
    };
    // A 1024 x 768 picture: 256 MB for the context and 12 MB for its four copies; each rasteriser
    // thread is two threads of an 8 MB stack and a 64 MB arena.
    const Case cases[] = {
        {"no limit: the renderer's own choice", {std::nullopt, 2400 * kMb, 8 * kMb}, 16},
        {"a 4 GB limit of which 2400 MB are taken", {4096 * kMb, 2400 * kMb, 8 * kMb}, 9},
        {"room for the context alone", {2700 * kMb, 2400 * kMb, 8 * kMb}, 0},
        {"a wide limit, one thread a processor", {64 * 1024 * kMb, 2400 * kMb, 8 * kMb}, 16},
        {"larger stacks, fewer threads", {4096 * kMb, 2400 * kMb, 32 * kMb}, 7},
    };
    for (const Case& c : cases) {
        const auto budget = RendererBudgetFor(c.space, 16, 1024, 768);
        EXPECT_EQ(budget.threads, c.threads) << c.name;
        EXPECT_TRUE(budget.refusal.empty()) << c.name << ": " << budget.refusal;
    }
}

TEST(RendererThreads, AContextWithoutRoomIsRefusedWithTheSizes) {
    const auto tight = RendererBudgetFor({2600 * kMb, 2400 * kMb, 8 * kMb}, 16, 1024, 768);
    EXPECT_EQ(
        tight.refusal,
        "The software OpenGL renderer needs about 268 MB of address space for a 1024 x 768 picture; the "
        "process has 200 MB left under its limit of 2600 MB");
    const auto beyond = RendererBudgetFor({2000 * kMb, 2400 * kMb, 8 * kMb}, 16, 64, 64);
    EXPECT_NE(beyond.refusal.find("has 0 MB left under its limit of 2000 MB"), std::string::npos)
        << beyond.refusal;
}

TEST(RendererThreads, TheProcessKnowsItsOwnSize) {
    const AddressSpace space = platform::ProcessAddressSpace();
    EXPECT_GT(space.used, 1 * kMb);
    EXPECT_GE(space.stackPerThread, 64 * 1024u);
}

}  // namespace
