#pragma once

namespace numeric {

/// Holds OpenBLAS at a thread count for the life of the scope: the count asked for, or one on a
/// thread that runs parallel work already (a body of ParallelFor), where BLAS threads would compete
/// with the pool for the same processors. OpenBLAS's count is one setting for the whole process, so
/// scopes alive at once on several threads share the smallest of their counts; when the last one
/// ends, the count OpenBLAS had before the first returns.
class BlasThreads {
public:
    explicit BlasThreads(int threads);
    ~BlasThreads();
    BlasThreads(const BlasThreads&) = delete;
    BlasThreads& operator=(const BlasThreads&) = delete;

    /// The count this scope asked for (after the rule for parallel work).
    int Threads() const { return m_threads; }

private:
    int m_threads;
};

}  // namespace numeric
