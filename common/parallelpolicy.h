#pragma once

// When work runs in parallel, in one place: the processors a job may take, what the machine has
// free at the moment, and the sizes below which a kernel's extra threads cost more than they save.
// The sizes belong to this machine's kind (16 processors); bench_numeric_scaling, bench_numeric_loaded,
// bench_solver (SolveScaling) and bench_common show them at work.
//
// The rules every parallel kernel of numeric/ and solver/ follows:
// - a job takes more threads only when its size pays for them (ThreadsForWork);
// - it never takes processors that other programs keep busy (IdleProcessors), since a thread that
//   waits for its processor holds up every thread that meets it;
// - BLAS called from inside parallel work runs on one thread (the numeric folder's BlasThreads);
// - a thread that waits for others sleeps after a short spin, it never polls for long.

#include <vector>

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
/// /proc/loadavg less this process's own runnable threads), at least 1 and at most Processors(). This
/// process's threads do not count: a parallel BLAS call leaves its threads spinning for a while
/// after it returns, and they give way to the next job at once. A process held to some of the
/// machine's processors (taskset, a cpuset) takes instead what others kept busy on its own
/// processors since its last reading of them, at least 30 ms before (/proc/stat), since the threads
/// running elsewhere do not compete with it; the first reading is taken with MachineProcessors(),
/// and an answer before a second one exists is the machine-wide one. Costs some tens of
/// microseconds; ask it only for jobs that could use more than one thread.
int IdleProcessors();

/// Threads for a job of `work` units where one more thread pays once it gets `workPerThread` of
/// them: work / workPerThread, at least 1, at most Processors() and IdleProcessors() (not asked
/// when the size alone gives one thread). Not even a long job takes more: on a machine with a
/// hundred runnable threads, an LU of order 3000 took 5.4 s on four BLAS threads against 1.2 s on
/// one (bench_numeric_scaling), since every meeting point of its threads waits for the last of them
/// to get a processor back.
int ThreadsForWork(double work, double workPerThread);

/// True on a thread while it runs a body of ParallelFor, where a kernel must not start threads of
/// its own (the pool already keeps every processor busy).
bool InsideParallelWork();

/// Marks the calling thread as running parallel work (or not), for threads of other pools than
/// ParallelFor's; returns the previous mark.
bool MarkParallelWork(bool inside);

// Per-kernel work that pays for one more thread, in floating-point operations of the kernel (LU
// 2n³/3, Cholesky n³/3): an LU takes a second thread from order about 330 and sixteen from about 660.
// A share is about 0.4 ms of OpenBLAS's work on one thread of this machine (dgetrf of order 300:
// 0.6 ms), long beside the cost of its threads meeting; bench_numeric_scaling shows the kernels on
// all processors against one at orders 200 to 8000. The threads of Cholesky's column steps (complex,
// and real below order 128) pay from smaller shares (measured on dpotrf 'L' of order 500: 1.1 ms on
// 3 threads, 0.75-0.86 ms on 6 or 8, 1.3 ms on one): a second thread from order about 310 and
// sixteen from about 620.
inline constexpr double kLuFlopsPerThread = 12e6;
inline constexpr double kCholeskyFlopsPerThread = 5e6;
// The real Cholesky through LAPACK's upper factorisation scales further: dpotrf 'U' of order 300 took
// 0.48 ms on one thread, 0.35 on 6 and 0.29 on 16, of order 400 0.97 / 0.52 / 0.42 ms, of order 200
// 0.15 ms on one against 0.18-0.23 on 2-16 (quiet, back to back). So a second thread from order
// about 210, six at 300 and sixteen from about 420.
inline constexpr double kCholeskyLapackFlopsPerThread = 1.5e6;

// Elements of a copy between row arrays and a column-major work matrix that pay for one more thread
// (numeric/layoutcopies.h): a share is about 0.1 ms on one thread, so order 1000 takes four threads
// and order 500 one. With a share four times as large (order 1000 on one thread, 3000 on nine) the
// three factorisations of order 3000 took 0.97-1.27 x OpenBLAS's time on a quiet machine, against
// 1.00-1.19 x with this one (bench_numeric_scaling).
inline constexpr double kCopyElementsPerThread = 250e3;

namespace detail {

/// The user and system time (clock ticks, fields 14 and 15) of a /proc/<pid>/stat text; -1 when
/// the text is cut short.
long long ProcessTicks(const char* statText);

/// Processors' worth of time that other programs kept busy on the processors `cpus` between the
/// /proc/stat texts `before` and `after`, the process's own time in between being `ownTicks` (clock
/// ticks); -1 when a text lacks one of the processors or no time passed between them.
double OthersBusy(const char* before, const char* after, const std::vector<int>& cpus, long long ownTicks);

}  // namespace detail

}  // namespace parallel
