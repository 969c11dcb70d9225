#include "common/random15.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<std::uint32_t> g_state{1};
}

int Random15() {
    std::uint32_t state = g_state.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!g_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void SeedRandom15(unsigned int seed) {
    g_state.store(seed, std::memory_order_relaxed);
}

double UniformRandom() {
    return Random15() / 32767.0;
}
