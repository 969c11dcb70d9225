#pragma once

#include <cstdint>

/// Elapsed wall-clock time from a high-resolution counter, in milliseconds or in fixed-point ticks
/// of 2^-29 second. One object belongs to one thread; readings update the object.
class CStopwatch {
public:
    /// A counter source: its current value and its frequency in counts per second.
    struct Counter {
        std::int64_t (*read)() = nullptr;
        std::int64_t frequency = 0;
    };

    /// Uses the system's monotonic clock as the counter.
    CStopwatch();
    /// Uses the given counter; a frequency of 0 or less (or no read function) means no counter.
    explicit CStopwatch(Counter counter);

    /// Restarts the measurement (nothing without a counter).
    void Start();
    /// Milliseconds since the last Start; 0.0 without a counter.
    double ElapsedMs();
    /// 2^-29-second ticks since the last Start, truncated; 0 without a counter.
    std::uint64_t ElapsedTicks();

    int iAvailable = 0;
    double dMsPerCount = 0.0;
    double dTicksPerCount = 0.0;
    std::int64_t nStartCount = 0;
    std::int64_t nNowCount = 0;
    std::int64_t nElapsedCount = 0;

private:
    void Read();

    std::int64_t (*m_read)() = nullptr;
};
