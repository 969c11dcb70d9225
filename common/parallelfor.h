#pragma once

#include <atomic>
#include <functional>

/// Runs body(i) for every i in [0, count) on the process-wide worker threads and the calling thread,
/// and returns when all have returned. The workers are started on first use (one fewer than
/// parallel::MachineProcessors()) and sleep between calls; a call takes at most
/// parallel::Processors() threads. A call made from inside a body, or while
/// another thread's call is running, runs its bodies on the calling thread in order. Bodies must
/// not throw and must not depend on the order in which the indexes run.
void ParallelFor(int count, const std::function<void(int)>& body);

/// What one call site has learned of its calls, kept in a static beside the call: the duration of a
/// body on the calling thread, and the wall time per index of its last round on the workers
/// (seconds; negative while unknown).
struct ParallelCost {
    std::atomic<double> secondsPerIndex{-1.0};
    std::atomic<double> roundSecondsPerIndex{-1.0};
    std::atomic<unsigned> calls{0};
};

/// ParallelFor for a call site whose work may be small: a call whose bodies, by what `cost` has
/// learned, take less time together than waking the workers is worth runs on the calling thread
/// alone, and so does a call whose last round on the workers took longer than the bodies take one
/// after another (bodies that contend for memory or locks, a busy machine); every sixteenth such call
/// tries the workers again. The first call times its first body on the calling thread before it
/// decides. The workers sleep while they wait, so a round on a busy machine still gets its share of
/// the processors: unlike spinning BLAS threads, it takes no processor from the programs beside it.
void ParallelFor(ParallelCost& cost, int count, const std::function<void(int)>& body);
