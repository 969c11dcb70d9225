#include "tests/common/readerfuzz.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>

// ---------------------------------------------------------------------------------------------
// The allocation bound: every operator new of the program comes here. While a run is armed, live
// bytes (usable sizes of the blocks taken minus those given back) are counted against the bound,
// and a request that would cross it is refused before it reaches malloc.

namespace {

std::atomic<bool> g_armed{false};
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_limit{0};
// The first refused request and the live bytes at that moment; 0 when none was refused.
std::atomic<long long> g_refusedSize{0};
std::atomic<long long> g_refusedLive{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    if (size == 0)
        size = 1;
    if (g_armed.load(std::memory_order_relaxed)) {
        const long long live = g_live.load(std::memory_order_relaxed);
        const long long limit = g_limit.load(std::memory_order_relaxed);
        if (size > static_cast<std::size_t>(std::numeric_limits<long long>::max() / 2) ||
            live + static_cast<long long>(size) > limit) {
            long long none = 0;
            if (g_refusedSize.compare_exchange_strong(none, static_cast<long long>(size)))
                g_refusedLive.store(live);
            return nullptr;
        }
    }
    void* block = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        block = std::malloc(size);
    } else {
        const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        block = std::aligned_alloc(alignment, rounded);
    }
    if (block != nullptr && g_armed.load(std::memory_order_relaxed)) {
        const long long live = g_live.fetch_add(static_cast<long long>(malloc_usable_size(block))) +
                               static_cast<long long>(malloc_usable_size(block));
        long long peak = g_peak.load(std::memory_order_relaxed);
        while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
        }
    }
    return block;
}

void Release(void* block) {
    if (block == nullptr)
        return;
    if (g_armed.load(std::memory_order_relaxed))
        g_live.fetch_sub(static_cast<long long>(malloc_usable_size(block)));
    std::free(block);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}

namespace readerfuzz {
namespace {

// ---------------------------------------------------------------------------------------------
// Damage

// Values that counts, lengths, sizes and numbers take in damaged files, by word width.
constexpr std::uint64_t kHostile1[] = {0, 1, 0x7F, 0x80, 0xFF};
constexpr std::int16_t kHostile2[] = {-32768, -1, 0, 1, 2, 3, 127, 128, 255, 4096, 16384, 32767};
constexpr std::uint32_t kHostile4[] = {
    0x80000000u, 0xFFFFFFFFu, 0, 1, 2, 3, 255, 65535, 1u << 20, 10000000, 10000001, 0x7FFFFFFFu,
    0x7FC00000u,  // float NaN
    0x7F800000u,  // float infinity
};
constexpr std::uint64_t kHostile8[] = {
    0x7FF8000000000000ull,  // NaN
    0x7FF0000000000000ull,  // +infinity
    0xFFF0000000000000ull,  // -infinity
    0x8000000000000000ull,  // -0.0
    0x7FEFFFFFFFFFFFFFull,  // largest double
    0x0000000000000001ull,  // smallest subnormal
    0x3FF0000000000000ull,  // 1.0
    0x0000000000000000ull, 0xFFFFFFFFFFFFFFFFull,
};
// Counts and sizes at the ends of the int and double ranges: a reader that casts one to an int
// or sizes a list by it overflows.
const char* const kHostileTokens[] = {
    "-1",
    "0",
    "1",
    "2",
    "-2147483648",
    "2147483647",
    "2147483648",
    "-2147483649",
    "4294967295",
    "4294967296",
    "9223372036854775808",
    "-9223372036854775808",
    "99999999999999999999",
    "1e308",
    "-1e308",
    "1e-308",
    "1e-320",
    "nan",
    "inf",
    "-inf",
    "-0",
    "0x10",
    "",
    "x",
    ",",
    "\t",
    "1,2",
};

std::size_t Below(std::mt19937& random, std::size_t n) {
    return n == 0 ? 0 : random() % n;
}

void PutWord(Bytes& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
    for (std::size_t k = 0; k < width && at + k < bytes.size(); ++k)
        bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

void OverwriteWord(Bytes& bytes, std::mt19937& random) {
    static constexpr std::size_t kWidths[] = {1, 2, 4, 8};
    const std::size_t width = kWidths[Below(random, 4)];
    if (bytes.size() < width)
        return;
    const std::size_t at = Below(random, bytes.size() / width) * width;
    std::uint64_t value = 0;
    switch (width) {
        case 1:
            value = kHostile1[Below(random, std::size(kHostile1))];
            break;
        case 2:
            value = static_cast<std::uint16_t>(kHostile2[Below(random, std::size(kHostile2))]);
            break;
        case 4:
            value = kHostile4[Below(random, std::size(kHostile4))];
            break;
        default:
            value = kHostile8[Below(random, std::size(kHostile8))];
            break;
    }
    PutWord(bytes, at, value, width);
}

void RepeatStretch(Bytes& bytes, std::mt19937& random) {
    if (bytes.empty())
        return;
    const std::size_t from = Below(random, bytes.size());
    const std::size_t length = std::min<std::size_t>(1 + Below(random, 64), bytes.size() - from);
    const Bytes stretch(bytes.begin() + static_cast<long>(from),
                        bytes.begin() + static_cast<long>(from + length));
    const std::size_t to = Below(random, bytes.size() + 1);
    const std::size_t copies = 1 + Below(random, 4);
    for (std::size_t c = 0; c < copies; ++c)
        bytes.insert(bytes.begin() + static_cast<long>(to), stretch.begin(), stretch.end());
}

void DropStretch(Bytes& bytes, std::mt19937& random) {
    if (bytes.empty())
        return;
    const std::size_t from = Below(random, bytes.size());
    const std::size_t length = std::min<std::size_t>(1 + Below(random, 64), bytes.size() - from);
    bytes.erase(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + length));
}

bool IsSeparator(std::uint8_t c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}

// [begin, end) of every line, the line end included.
std::vector<std::pair<std::size_t, std::size_t>> Lines(const Bytes& bytes) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            lines.emplace_back(start, i + 1);
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.emplace_back(start, bytes.size());
    return lines;
}

void ReplaceToken(Bytes& bytes, std::mt19937& random) {
    if (bytes.empty())
        return;
    std::size_t at = Below(random, bytes.size());
    while (at < bytes.size() && IsSeparator(bytes[at]))
        ++at;
    if (at == bytes.size())
        return;
    std::size_t begin = at;
    while (begin > 0 && !IsSeparator(bytes[begin - 1]))
        --begin;
    std::size_t end = at;
    while (end < bytes.size() && !IsSeparator(bytes[end]))
        ++end;
    const std::string_view token = kHostileTokens[Below(random, std::size(kHostileTokens))];
    bytes.erase(bytes.begin() + static_cast<long>(begin), bytes.begin() + static_cast<long>(end));
    bytes.insert(bytes.begin() + static_cast<long>(begin), token.begin(), token.end());
}

void DropLine(Bytes& bytes, std::mt19937& random) {
    const auto lines = Lines(bytes);
    if (lines.empty())
        return;
    const auto [begin, end] = lines[Below(random, lines.size())];
    bytes.erase(bytes.begin() + static_cast<long>(begin), bytes.begin() + static_cast<long>(end));
}

// Repeats one line up to 40 times somewhere: enough to cross the small fixed limits of records.
void RepeatLine(Bytes& bytes, std::mt19937& random) {
    const auto lines = Lines(bytes);
    if (lines.empty())
        return;
    const auto [begin, end] = lines[Below(random, lines.size())];
    Bytes line(bytes.begin() + static_cast<long>(begin), bytes.begin() + static_cast<long>(end));
    if (line.back() != '\n')
        line.push_back('\n');
    const std::size_t to = lines[Below(random, lines.size())].first;
    const std::size_t copies = 1 + Below(random, 40);
    for (std::size_t c = 0; c < copies; ++c)
        bytes.insert(bytes.begin() + static_cast<long>(to), line.begin(), line.end());
}

}  // namespace

Bytes Mutate(const Bytes& good, Format format, std::mt19937& random) {
    Bytes bytes = good;
    const int edits = 1 + static_cast<int>(Below(random, 4));
    for (int e = 0; e < edits; ++e) {
        const std::size_t choice = Below(random, format == Format::Text ? 10 : 6);
        switch (choice) {
            case 0:
            case 1:
                OverwriteWord(bytes, random);
                break;
            case 2:
                if (!bytes.empty())
                    bytes[Below(random, bytes.size())] = static_cast<std::uint8_t>(random());
                break;
            case 3:
                bytes.resize(Below(random, bytes.size() + 1));
                break;
            case 4:
                RepeatStretch(bytes, random);
                break;
            case 5:
                DropStretch(bytes, random);
                break;
            case 6:
            case 7:
                ReplaceToken(bytes, random);
                break;
            case 8:
                DropLine(bytes, random);
                break;
            default:
                RepeatLine(bytes, random);
                break;
        }
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// The run

namespace {

// Ends the program when one input takes longer than its budget: a frozen reader cannot be
// interrupted from inside, and a test that hangs tells nobody which input froze it. The budget is
// processor time of the reading thread, so that a machine busy with other work does not fail the
// run; a reader blocked without using the processor is caught after kWallFactor budgets.
class Watchdog {
public:
    explicit Watchdog(std::string name) : m_name(std::move(name)) {
        pthread_getcpuclockid(pthread_self(), &m_readerClock);
        m_thread = std::thread([this] { Watch(); });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    void Start(unsigned seed, std::chrono::milliseconds budget) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seed = seed;
            m_budget = budget;
            m_cpuStart = ReaderTime();
            m_wallStart = std::chrono::steady_clock::now();
            m_running = true;
        }
        m_changed.notify_all();
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running = false;
        }
        m_changed.notify_all();
    }

private:
    static constexpr int kWallFactor = 10;
    static constexpr std::chrono::milliseconds kPoll{20};

    std::chrono::nanoseconds ReaderTime() const {
        timespec t{};
        clock_gettime(m_readerClock, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }

    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_running) {
                m_changed.wait(lock);
                continue;
            }
            m_changed.wait_for(lock, kPoll);
            if (!m_running || m_quit)
                continue;
            const bool busy = ReaderTime() - m_cpuStart > m_budget;
            const bool stuck = std::chrono::steady_clock::now() - m_wallStart > kWallFactor * m_budget;
            if (busy || stuck) {
                std::fprintf(
                    stderr,
                    "\nreader fuzz '%s': seed %u %s %lld ms (frozen?); WINKYR_FUZZ_SEED=%u replays it\n",
                    m_name.c_str(), m_seed, busy ? "computed for more than" : "waited for more than",
                    static_cast<long long>((busy ? 1 : kWallFactor) * m_budget.count()), m_seed);
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::string m_name;
    clockid_t m_readerClock{};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_quit = false;
    bool m_running = false;
    unsigned m_seed = 0;
    std::chrono::milliseconds m_budget{0};
    std::chrono::nanoseconds m_cpuStart{0};
    std::chrono::steady_clock::time_point m_wallStart;
    std::thread m_thread;
};

void Arm(long long limit) {
    g_live = 0;
    g_peak = 0;
    g_refusedSize = 0;
    g_refusedLive = 0;
    g_limit = limit;
    g_armed = true;
}

void Disarm() {
    g_armed = false;
}

std::string What(const std::exception_ptr& escaped) {
    try {
        std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
        return std::string("an exception: ") + e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace

Summary Run(const Options& options, const Bytes& good, const std::function<void(const Bytes&)>& read) {
    Summary summary;
    read(good);
    if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "reader fuzz '" << options.name << "': the good file itself fails";
        return summary;
    }
    unsigned first = options.firstSeed;
    int inputs = options.inputs;
    if (const char* soak = std::getenv("WINKYR_FUZZ_INPUTS"))
        inputs = std::atoi(soak);
    if (const char* replay = std::getenv("WINKYR_FUZZ_SEED")) {
        first = static_cast<unsigned>(std::strtoul(replay, nullptr, 10));
        inputs = 1;
    }
    Watchdog watchdog(options.name);
    for (int i = 0; i < inputs; ++i) {
        const unsigned seed = first + static_cast<unsigned>(i);
        std::mt19937 random(seed);
        const Bytes input = Mutate(good, options.format, random);
        const std::string where = "reader fuzz '" + options.name + "', seed " + std::to_string(seed) +
                                  " (WINKYR_FUZZ_SEED=" + std::to_string(seed) + " replays it), input of " +
                                  std::to_string(input.size()) + " bytes";
        SCOPED_TRACE(where);
        const long long limit =
            static_cast<long long>(options.memoryFloor + options.memoryPerByte * input.size());
        watchdog.Start(seed, options.timeBudget);
        Arm(limit);
        std::exception_ptr escaped;
        try {
            read(input);
        } catch (...) {
            escaped = std::current_exception();
        }
        Disarm();
        watchdog.Stop();
        ++summary.inputs;
        summary.peakBytes = std::max(summary.peakBytes, static_cast<std::size_t>(g_peak.load()));
        if (g_refusedSize != 0) {
            ADD_FAILURE() << where << ": asked for " << g_refusedSize << " bytes with " << g_refusedLive
                          << " live, more than its bound of " << limit << " bytes";
            break;
        }
        if (escaped) {
            ADD_FAILURE() << where << ": the reader let out " << What(escaped);
            break;
        }
        if (::testing::Test::HasFailure())
            break;
    }
    return summary;
}

std::size_t PeakHeap(const std::function<void()>& run) {
    Arm(std::numeric_limits<long long>::max() / 2);
    try {
        run();
    } catch (...) {
        Disarm();
        throw;
    }
    Disarm();
    return static_cast<std::size_t>(g_peak.load());
}

InputFile::InputFile(const Bytes& bytes) : m_file(std::tmpfile()) {
    if (m_file == nullptr)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    std::rewind(m_file);
}

InputFile::~InputFile() {
    if (m_file != nullptr)
        std::fclose(m_file);
}

}  // namespace readerfuzz
