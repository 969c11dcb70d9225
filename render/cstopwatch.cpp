#include "render/cstopwatch.h"

#include <chrono>

namespace {

std::int64_t ReadSteadyClock() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CStopwatch::CStopwatch() : CStopwatch(Counter{&ReadSteadyClock, 1'000'000'000}) {}

CStopwatch::CStopwatch(Counter counter) {
    iAvailable = counter.read != nullptr && counter.frequency > 0 ? 1 : 0;
    if (iAvailable) {
        m_read = counter.read;
        dMsPerCount = 1000.0 / static_cast<double>(counter.frequency);
        dTicksPerCount = 536870912.0 / static_cast<double>(counter.frequency);
    }
}

void CStopwatch::Start() {
    if (iAvailable)
        nStartCount = m_read();
}

void CStopwatch::Read() {
    nNowCount = m_read();
    nElapsedCount = nNowCount - nStartCount;
}

double CStopwatch::ElapsedMs() {
    if (!iAvailable)
        return 0.0;
    Read();
    return static_cast<double>(nElapsedCount) * dMsPerCount;
}

std::uint64_t CStopwatch::ElapsedTicks() {
    if (!iAvailable)
        return 0;
    Read();
    const double ticks = static_cast<double>(nElapsedCount) * dTicksPerCount;
    // A counter that stepped back would give a negative count: read it as no time.
    return ticks > 0.0 ? static_cast<std::uint64_t>(ticks) : 0;
}
