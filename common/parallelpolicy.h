#pragma once

// When work runs in parallel, in one place: the processors a job may take, what the machine has
// free at the moment, and the sizes below which a kernel's extra threads cost more than they save.
// The sizes were measured on this machine's kind (16 processors) with bench_numeric_scaling,
// bench_numeric_loaded, bench_solver and bench_common; each says which run it comes from.
//
// The rules every parallel kernel of numeric/ and solver/ follows:
// - a job takes more threads only when its size pays for them (ThreadsForWork);
// - it never takes processors that other programs keep busy (IdleProcessors), since a thread that
//   waits for its processor holds up every thread that meets it;
// - BLAS called from inside parallel work runs on one thread (the numeric folder's BlasThreads);
// - a thread that waits for others sleeps after a short spin, it never polls for long.

namespace parallel {

/// Processors of the process's affinity mask, at most the thread count given to OpenBLAS by
/// OPENBLAS_NUM_THREADS (or GOTO_NUM_THREADS, OMP_NUM_THREADS), which so sets the project's own team
/// size too. At least 1; fixed for the life of the process.
int MachineProcessors();

/// Processors the process's parallel work may use now: MachineProcessors(), at most the limit of
/// SetProcessorLimit.
int Processors();

/// Narrows Processors() to `limit` (>= 1) until called again; 0 lifts it. For benchmarks that compare
/// one processor with all of them in one run, and for tests.
void SetProcessorLimit(int limit);

/// Processors that no thread of another process is running on or waiting for at this moment (from
/// /proc/stat less this process's own runnable threads), at least 1 and at most Processors(). This
/// process's threads do not count: a parallel BLAS call leaves its threads spinning for a while
/// after it returns, and they give way to the next job at once. Costs some tens of microseconds;
/// ask it only for jobs that could use more than one thread.
int IdleProcessors();

/// Threads for a job of `work` units where one more thread pays once it gets `workPerThread` of
/// them: work / workPerThread, at least 1, at most Processors() and IdleProcessors() (not asked
/// when the size alone gives one thread). A long job (kLongJobShares shares of work and more) may
/// still take kBusyMachineThreads on a machine with fewer idle processors: its waits for a processor
/// at its few meeting points are small beside its work, and on one thread it would get only one
/// runnable thread's share of the busy machine.
int ThreadsForWork(double work, double workPerThread);

/// True on a thread while it runs a body of ParallelFor, where a kernel must not start threads of
/// its own (the pool already keeps every processor busy).
bool InsideParallelWork();

/// Marks the calling thread as running parallel work (or not), for threads of other pools than
/// ParallelFor's; returns the previous mark.
bool MarkParallelWork(bool inside);

// Per-kernel sizes at which one more thread pays, in floating-point operations of the kernel
// (LU 2n³/3, Cholesky n³/3), measured as the order from which two threads beat one and eight beat
// four on a quiet machine (bench_numeric_scaling: dgetrf and the project's kernels over orders 100
// to 3000 on 1..16 threads).
inline constexpr double kLuFlopsPerThread = 12e6;
// A job of this many per-thread shares (an LU of order 2,600 and more) is long enough to take
// kBusyMachineThreads beside other programs (bench_numeric_scaling at load 40-80: dgetrf of order
// 3000 on 4 threads 0.38 s against 0.54 s on one).
inline constexpr double kLongJobShares = 1000.0;
inline constexpr int kBusyMachineThreads = 4;
inline constexpr double kCholeskyFlopsPerThread = 12e6;

}  // namespace parallel
