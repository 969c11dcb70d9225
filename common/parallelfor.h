#pragma once

#include <functional>

/// Runs body(i) for every i in [0, count) on the process-wide worker threads and the calling thread,
/// and returns when all have returned. The workers are started on first use (one fewer than the
/// processors the process may run on) and sleep between calls. A call made from inside a body, or while
/// another thread's call is running, runs its bodies on the calling thread in order. Bodies must
/// not throw and must not depend on the order in which the indexes run.
void ParallelFor(int count, const std::function<void(int)>& body);
