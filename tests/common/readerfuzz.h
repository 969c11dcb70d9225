#pragma once

// Seeded mutation tests of file readers, bounded in time and memory.
//
// A reader is fed damaged copies of one good file of its format: words overwritten with hostile
// values (counts of -1, 0, +-2^31, 2^63, 1e308, 1e-308, NaN and infinite doubles, ...), bytes
// changed, the file cut, stretches repeated or dropped, and for text formats numbers replaced by
// hostile ones and lines dropped or repeated. Input i is built from the random seed firstSeed + i only, so
// the seed that a failure prints rebuilds its input; `WINKYR_FUZZ_SEED=<seed>` in the environment runs that
// input alone, and `WINKYR_FUZZ_INPUTS=<n>` runs n inputs for a longer search. Every input must pass three
// bounds:
//   time    each input is read within `timeBudget` of processor time (ten times that of waiting);
//           a watchdog ends the program with the seed when one is not, so that a frozen reader
//           fails instead of hanging CI;
//   memory  while the reader runs, its live heap (all it takes through operator new) stays below
//           `memoryFloor + memoryPerByte × input size`; a request that would cross the bound fails
//           at once with std::bad_alloc (the system allocator never sees a hostile count), and the
//           run fails naming the seed and the request;
//   faults  the reader lets no exception out, and whatever checks `read` makes on the result
//           (gtest assertions) hold; the sanitizers of the ci build catch bad reads and overflows.
// The good file itself is read once before the run, outside the bounds, to settle caches.
//
// A new reader's test, in a test program whose winkyr_test(...) line says READER_FUZZ:
//
//     TEST(GroundFile, SurvivesDamage) {
//         readerfuzz::Run({.name = "ground file", .format = readerfuzz::Format::Text},
//                         GoodGroundFileBytes(), [](const readerfuzz::Bytes& bytes) {
//                             readerfuzz::InputFile file(bytes);
//                             GroundModel model;
//                             if (ReadGroundFile(file.Get(), model))
//                                 EXPECT_TRUE(model.IsConsistent());
//                         });
//     }
//
// The counting operator new lives in readerfuzz.cpp, which READER_FUZZ compiles into the program;
// memory that C libraries take with malloc directly (stdio buffers, image pixels) is not counted.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace readerfuzz {

using Bytes = std::vector<std::uint8_t>;

/// How inputs are damaged: binary formats by words of 1, 2, 4 and 8 bytes; text formats by tokens
/// and lines as well.
enum class Format { Binary, Text };

struct Options {
    /// The reader's name in failure messages.
    std::string name;
    Format format = Format::Binary;
    unsigned firstSeed = 20261217;
    int inputs = 1000;
    /// Most processor time one input may take (sanitizer builds included) before the reader counts as
    /// frozen.
    std::chrono::milliseconds timeBudget{2000};
    /// Live heap any input may use whatever its size (objects, line buffers, stream buffers).
    std::size_t memoryFloor = std::size_t{256} << 10;
    /// Further live heap allowed per byte of input.
    std::size_t memoryPerByte = 16;
};

struct Summary {
    int inputs = 0;
    /// The largest live heap that one input took.
    std::size_t peakBytes = 0;
};

/// One damaged copy of `good` (one to four edits), drawn from `random`.
Bytes Mutate(const Bytes& good, Format format, std::mt19937& random);

/// Feeds `options.inputs` damaged copies of `good` to `read` under the bounds above. Stops at the
/// first input that breaks a bound or fails an assertion, with a failure that names its seed.
Summary Run(const Options& options, const Bytes& good, const std::function<void(const Bytes&)>& read);

/// The largest live heap that `run` takes through operator new, unbounded: for checking the cost of
/// one known input directly.
std::size_t PeakHeap(const std::function<void()>& run);

/// Bytes of a text, for text formats.
inline Bytes TextBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

/// The bytes in an anonymous temporary file, open for reading at its start; closed (and gone) on
/// destruction.
class InputFile {
public:
    explicit InputFile(const Bytes& bytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    std::FILE* Get() const { return m_file; }

private:
    std::FILE* m_file = nullptr;
};

}  // namespace readerfuzz
