// The data file of a COMTRADE record: ASCII and binary readers and writers, the sample arrays and
// their conversion to and from floating point.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "common/littleendian.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "instrument/calibration/comtrade.h"
#include "platform/api/userinteraction.h"
#include "platform/api/waitcursor.h"

namespace {

/// The ASCII files' own missing-sample marker.
constexpr int kAsciiMissing = 99999;
/// Longest record (microseconds) whose time stamps the writers give in microseconds; longer ones
/// get stamps in seconds, so that they stay inside the signed 32-bit range.
constexpr double kMaxStamp = 2e9;
/// Largest number of 16-bit values the record holds (512 MB).
constexpr long long kMaxValues = 1LL << 28;
// Taken when the first and last time stamps span no positive time, as with a single record or
// equal stamps.
constexpr double kFallbackRate = 2880.0;

// Measures by seeking to the end and then rewinds, so the reads that follow start at the first
// record. A failed seek or tell counts as length 0, which ReadBinaryData treats as a file without
// records.
long long FileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long length = std::ftell(file);
    std::rewind(file);
    return length < 0 ? 0 : length;
}

/// The failure text of an allocation of analog + digital channels of `samples` values; empty when
/// it may go on.
std::string AllocationError(const char* who, long long analog, long long digital, long long samples) {
    const std::string prefix = std::string("Error in Comtrade::") + who;
    // Summed in 64 bits, so that two large channel counts cannot wrap round and slip under the
    // limit.
    const long long channels = analog + digital;
    if (channels > MAX_CHAN)
        return prefix + " - Number of channels > MAX_CHAN";
    if (analog < 0 || digital < 0 || channels <= 0)
        return prefix + " - invalid # of channels";
    // The limit is on the product: 16 channels may hold at most 2^28 / 16 = 16777216 samples each.
    // The channel count has already passed its own check here, so the product stays far inside 64
    // bits.
    if (samples <= 0 || channels * samples > kMaxValues)
        return prefix + " - invalid # of samples";
    return {};
}

// NaN and infinities count as missing as well as the marker: an infinite extreme would turn the
// scale in ConvertFloatToShort into 0.
bool IsMissingFloat(float x) {
    return x == COMTRADE_MISSING_FLOAT || !std::isfinite(x);
}

/// Writes `text` through the file in pieces, emptying it.
bool Flush(common::AtomicFile& file, std::string& text) {
    const bool ok = file.Write(text);
    text.clear();
    return ok;
}

}  // namespace

bool Comtrade::IsReadableShape() const {
    // The readers refuse a record without a channel or a sample: written, it would not read back.
    return nAnalog >= 0 && nDigital >= 0 && nAnalog + nDigital > 0 && nAnalog + nDigital <= MAX_CHAN &&
           nSamples > 0;
}

// Rounds up to whole words: 17 packed digital channels take (17 + 15) / 16 = 2 slots, unpacked
// ones take 17.
int Comtrade::DigitalSlots() const {
    return iPackedDigital ? (nDigital + 15) / 16 : nDigital;
}

// Needs a positive dSampleRate, which CheckWritableData establishes before the writers call this.
// At 1 Hz the step is 1e6 microseconds: 2000 samples make exactly 2e9 and keep it, 2001 samples
// pass the limit and get a step of 1 second.
double Comtrade::WriteTimeStep() const {
    const double step = 1e6 / dSampleRate;
    return nSamples * step > kMaxStamp ? step * 1e-6 : step;
}

// A rate other than 0 is kept. Otherwise n samples span n - 1 intervals, so nSamples must already
// be the count actually read: 2881 samples stamped 0 to 1000000 give 2880 / 1 s = 2880 Hz.
void Comtrade::DeriveSampleRate(double firstStamp, double lastStamp) {
    if (dSampleRate != 0.0)
        return;
    const double t = (lastStamp - firstStamp) * 1e-6;
    if (t > 0.0) {
        dSampleRate = (nSamples - 1) / t;
    } else {
        KyrMessageBox("Error: Sampling rate could not be determined - Assuming 2880 Hz");
        dSampleRate = kFallbackRate;
    }
}

int Comtrade::ReadData() {
    return iBinary ? ReadBinaryData() : ReadAsciiData();
}

int Comtrade::WriteData() {
    return iBinary ? WriteBinaryData() : WriteAsciiData();
}

// The old samples are released before the sizes are checked, so they are gone even when this
// fails. Every digital channel gets an array of its own, which is enough for packed and unpacked
// use alike.
int Comtrade::AllocateShortData() {
    FreeShortData();
    if (std::string error = AllocationError("AllocateShortData", nAnalog, nDigital, nSamples); !error.empty())
        return Fail(error);
    for (int i = 0; i < nAnalog + nDigital; ++i)
        vData[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(nSamples), 0);
    return 1;
}

int Comtrade::AllocateFloatData() {
    FreeFloatData();
    if (std::string error = AllocationError("AllocateFloatData", nAnalog, nDigital, nSamples); !error.empty())
        return Fail(error);
    for (int i = 0; i < nAnalog + nDigital; ++i)
        vFloatData[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(nSamples), 0.0f);
    return 1;
}

// Swapping with an empty temporary gives the memory back, which clear() need not do. The loop
// covers all MAX_CHAN entries, not just the current channels, so arrays left by a wider record go
// too.
void Comtrade::FreeShortData() {
    for (auto& channel : vData)
        std::vector<std::int16_t>().swap(channel);
}

void Comtrade::FreeFloatData() {
    for (auto& channel : vFloatData)
        std::vector<float>().swap(channel);
}

// Works in two passes: the rows are first collected as plain integers, then each channel is scaled
// and narrowed, since its scale depends on its largest value over all rows. Samples, multipliers
// and nSamples change only after the last check that can fail, so a failed read keeps the earlier
// ones.
int Comtrade::ReadAsciiData() {
    common::TextFile file;
    if (!file.OpenForReading(sDatPath))
        return Fail("DAT File not found: " + sDatPath);
    // Rows are stored as they come, a short row counting as a row, so what is allocated follows
    // the rows the file holds, never the count it declares; the record's own size limit ends a
    // file of too many rows.
    const long long channels = static_cast<long long>(nAnalog) + nDigital;
    // The smaller of nSamples and 1 tests the channel counts and still refuses a count of 0 or
    // less, without holding a large declared count against the size limit. It has to pass before
    // the channel sum becomes an unsigned width.
    if (std::string error = AllocationError("AllocateShortData", nAnalog, nDigital, std::min(nSamples, 1));
        !error.empty())
        return Fail(error);
    const platform::WaitCursorScope wait;
    const auto width = static_cast<std::size_t>(channels);

    std::vector<int> table;
    // Two tokens come before the channel values: the sample number and the time stamp.
    std::vector<std::string> tokens(width + 2);
    std::string line;
    long long rows = 0;
    double firstStamp = 0.0;
    double lastStamp = 0.0;
    while (rows < nSamples && file.ReadLine(line)) {
        const int count = TokenizeLine(line, tokens.data(), static_cast<int>(channels) + 2);
        // A line without any channel value, such as a blank one, is passed over and does not count
        // towards nSamples.
        if (count <= 2)
            continue;
        // Tested for the row about to be added, so the table never grows past the limit before the
        // read is given up.
        if (std::string error = AllocationError("AllocateShortData", nAnalog, nDigital, rows + 1);
            !error.empty())
            return Fail(error);
        lastStamp = common::LeadingDouble(tokens[1]);
        if (rows == 0)
            firstStamp = lastStamp;
        // The token array is reused from line to line, so an entry at or past count does not
        // belong to this row and must not be read; the channel gets 0 instead. Rows lie one after
        // another in the table: channel c of row r is at r * width + c.
        for (std::size_t c = 0; c < width; ++c)
            table.push_back(c + 2 < static_cast<std::size_t>(count) ? common::LeadingInt(tokens[c + 2]) : 0);
        ++rows;
    }

    std::vector<std::vector<std::int16_t>> data(width);
    std::vector<double> scales(width, 1.0);
    for (std::size_t c = 0; c < width; ++c) {
        const auto isMissing = [](int v) { return v == kAsciiMissing || v == COMTRADE_MISSING; };
        long long largest = 0;
        // Missing markers stay out of the maximum; otherwise a single 99999 would scale a channel
        // of small values and cost it precision.
        for (long long r = 0; r < rows; ++r) {
            const int v = table[static_cast<std::size_t>(r) * width + c];
            if (!isMissing(v))
                largest = std::max(largest, std::llabs(static_cast<long long>(v)));
        }
        // Values beyond 16 bits: the channel keeps its values divided by s and its multiplier times s.
        const double s = largest > 32767 ? static_cast<double>(largest) / 32767.0 + 1.0 : 1.0;
        // With a largest value of 65534, s is 65534 / 32767 + 1 = 3: the value is stored as 21844
        // and stands for 65532 before the channel's own multiplier. The added 1 keeps each
        // quotient below 32767 in size, so a scaled sample can never turn into COMTRADE_MISSING.
        scales[c] = s;
        data[c].resize(static_cast<std::size_t>(rows));
        for (long long r = 0; r < rows; ++r) {
            const int v = table[static_cast<std::size_t>(r) * width + c];
            data[c][static_cast<std::size_t>(r)] =
                isMissing(v) ? COMTRADE_MISSING : static_cast<std::int16_t>(std::trunc(v / s));
        }
    }

    // From here on nothing returns a failure, so the new samples may replace the old ones.
    FreeShortData();
    for (std::size_t c = 0; c < width; ++c) {
        vData[c] = std::move(data[c]);
        // The factor goes on top of the multiplier already there, which must be the configured one
        // when the read starts. The offset stays, as dividing the sample and multiplying the
        // multiplier by s cancel out.
        vMultiplier[c] *= scales[c];
    }
    if (rows < nSamples)
        sError = common::CFormat("DAT file holds %lld of %d samples: ", rows, nSamples) + sDatPath;
    // Set after the message, which still needs the declared count, and before DeriveSampleRate,
    // which counts intervals from it.
    nSamples = static_cast<int>(rows);
    // Each digital value of a row went into a channel of its own, so the status word layout no
    // longer applies.
    iPackedDigital = 0;
    DeriveSampleRate(firstStamp, lastStamp);
    return 1;
}

// Reads fixed-size records into local arrays and moves them into vData only at the end. Every
// failure, the user's cancellation included, therefore returns with the earlier samples still in
// place.
int Comtrade::ReadBinaryData() {
    const common::FileHandle file = common::OpenFile(sDatPath.c_str(), "rb");
    if (!file)
        return Fail("DAT File not found: " + sDatPath);
    // The channel counts are checked before the record size is made from them: -4 analog channels,
    // for example, would give a size of 0 and a division by zero below.
    if (std::string error = AllocationError("AllocateShortData", nAnalog, nDigital, 1); !error.empty())
        return Fail(error);
    const int words = nAnalog + (nDigital + 15) / 16;
    // Four bytes each for the sample number and the time stamp, then two per word. With 6 analog
    // and 20 digital channels that is 6 + 2 words, or 24 bytes.
    const auto recordSize = static_cast<std::size_t>(8 + 2 * words);
    // The file, not the count it declares, bounds what is allocated for the records.
    const long long records =
        std::min<long long>(nSamples, FileLength(file.get()) / static_cast<long long>(recordSize));
    // An empty file is a valid read of 0 records, but AllocationError refuses 0 samples, hence the
    // 1 in its place. A declared count of 0 or less is therefore tested on its own.
    if (std::string error = AllocationError("AllocateShortData", nAnalog, nDigital, std::max(records, 1LL));
        nSamples <= 0 || !error.empty())
        return Fail(nSamples <= 0 ? "Error in Comtrade::AllocateShortData - invalid # of samples" : error);
    const auto count = static_cast<std::size_t>(records);

    const int channels = nAnalog + nDigital;
    std::vector<std::vector<std::int16_t>> data(static_cast<std::size_t>(channels),
                                                std::vector<std::int16_t>(count, 0));
    const bool packed = iPackedDigital != 0;
    bool reporting = true;
    bool inconsistent = false;
    double firstStamp = 0.0;
    double lastStamp = 0.0;
    std::vector<unsigned char> record(recordSize);
    for (std::size_t r = 0; r < count; ++r) {
        if (std::fread(record.data(), 1, recordSize, file.get()) != recordSize)
            break;
        // The record holds all its fields (it was sized from them), so no read falls short.
        const std::uint32_t sample = common::ReadLittleEndian<std::uint32_t>(record, 0).value_or(0);
        const std::uint32_t stamp = common::ReadLittleEndian<std::uint32_t>(record, 4).value_or(0);
        lastStamp = stamp;
        if (r == 0)
            firstStamp = stamp;
        // Word k starts at byte 8 + 2k, the analog values first and the status words after them:
        // word 3 is at byte 14.
        const auto word = [&](int k) {
            return common::ReadLittleEndian<std::int16_t>(record, 8 + 2 * static_cast<std::size_t>(k))
                .value_or(0);
        };
        for (int k = 0; k < nAnalog; ++k)
            data[static_cast<std::size_t>(k)][r] = word(k);
        for (int k = 0; k < words - nAnalog; ++k) {
            const std::int16_t status = word(nAnalog + k);
            // Packed status words are kept whole in the first digital slots; the remaining digital
            // arrays stay 0.
            if (packed) {
                data[static_cast<std::size_t>(nAnalog + k)][r] = status;
                continue;
            }
            // The second condition stops at the last digital channel, as the final word may be
            // only partly used: of 20 channels the word k = 1 supplies bits 0 to 3, for channels
            // 16 to 19.
            for (int bit = 0; bit < 16 && 16 * k + bit < nDigital; ++bit)
                data[static_cast<std::size_t>(nAnalog + 16 * k + bit)][r] =
                    static_cast<std::int16_t>((static_cast<std::uint16_t>(status) >> bit) & 1);
        }

        const long long position = static_cast<long long>(r) + 1;
        // Unpacked data must be numbered exactly from 1, and mismatches are gathered into one
        // warning after the loop. Packed data may be off by one, so a file numbered from 0 passes,
        // while larger differences are put to the user record by record.
        if (!packed) {
            inconsistent = inconsistent || sample != position;
        } else if (reporting && std::llabs(static_cast<long long>(sample) - position) > 1) {
            std::string text =
                "Corrupted binary data file(1): " + sDatPath +
                "\r\nClick YES to continue reading while reporting errors"
                "\r\nClick NO to continue reading ignoring errors"
                "\r\nClick CANCEL to abort file reading\r\n\r\n" +
                common::CFormat("sample #%lld, count %u,  usecs: %u, Data: ", position, sample, stamp);
            for (int k = 0; k < words; ++k)
                text += common::CFormat(" %d", word(k));
            const platform::MessageResult answer =
                KyrMessageBox(text, platform::MessageButtons::YesNoCancel, platform::MessageIcon::Warning);
            if (answer == platform::MessageResult::Cancel)
                return Fail("Reading of corrupted binary data file cancelled: " + sDatPath);
            // After Yes the next mismatch asks again; No ends the questions for the rest of this
            // read.
            if (answer == platform::MessageResult::No)
                reporting = false;
        }
    }
    if (inconsistent)
        KyrMessageBox("Warning: Inconsistent Sample Count in COMTRADE file " + sDatPath);

    FreeShortData();
    for (int c = 0; c < channels; ++c)
        vData[static_cast<std::size_t>(c)] = std::move(data[static_cast<std::size_t>(c)]);
    if (records < nSamples) {
        sError = common::CFormat("DAT file holds %lld of %d samples: ", records, nSamples) + sDatPath;
        nSamples = static_cast<int>(records);
    }
    DeriveSampleRate(firstStamp, lastStamp);
    return 1;
}

// The writers call this before they open their file, so a refused record never gets as far as the
// data file.
bool Comtrade::CheckWritableData(const char* what) {
    if (!IsReadableShape()) {
        Fail(common::CFormat("Invalid %s COMTRADE record: %d analog, %d digital channels, %d samples", what,
                             nAnalog, nDigital, nSamples));
        return false;
    }
    // Written as a negated comparison so that NaN is refused too. WriteTimeStep divides by this
    // rate.
    if (!(dSampleRate > 0.0) || !std::isfinite(dSampleRate)) {
        Fail(common::CFormat("Invalid sampling rate for %s COMTRADE DAT file: %g", what, dSampleRate));
        return false;
    }
    // Packed digital channels need only their status words filled; unpacked ones need an array
    // each.
    for (int c = 0; c < nAnalog + DigitalSlots(); ++c) {
        if (static_cast<long long>(vData[static_cast<std::size_t>(c)].size()) < nSamples) {
            Fail(common::CFormat("No sample data for channel %d of %s COMTRADE DAT file", c + 1, what));
            return false;
        }
    }
    return true;
}

int Comtrade::WriteAsciiData() {
    if (!CheckWritableData("ASCII"))
        return 0;
    const std::string failure = "Could not create ASCII COMTRADE DAT file: " + sDatPath;
    common::AtomicFile file;
    if (!file.Open(sDatPath))
        return Fail(failure);
    const double step = WriteTimeStep();
    std::string text;
    for (int i = 0; i < nSamples; ++i) {
        const auto s = static_cast<std::size_t>(i);
        // Each stamp is worked out from the index and not by adding steps, so rounding errors do
        // not pile up. The fraction is cut off: at 2880 Hz sample index 3 is at 1041.67 and gets
        // 1041.
        text += common::CFormat("%d,%lld", i + 1, static_cast<long long>(std::trunc(i * step)));
        for (int c = 0; c < nAnalog; ++c)
            text += common::CFormat(",%d", vData[static_cast<std::size_t>(c)][s]);
        for (int k = 0; k < nDigital; ++k) {
            // Packed channel k is bit k mod 16 of word k / 16: channel 17 is bit 1 of the second
            // status word.
            const int value =
                iPackedDigital
                    ? (static_cast<std::uint16_t>(vData[static_cast<std::size_t>(nAnalog + k / 16)][s]) >>
                       (k % 16)) &
                          1
                    : vData[static_cast<std::size_t>(nAnalog + k)][s];
            text += common::CFormat(",%d", value);
        }
        text += "\r\n";
        // Passed on in pieces of about 64 KB, so a long record is never held in memory as one
        // text.
        if (text.size() > 65536 && !Flush(file, text))
            return Fail(failure);
    }
    // Commit comes only after the last piece has been written; an earlier failure returns without
    // it.
    if (!Flush(file, text) || !file.Commit())
        return Fail(failure);
    return 1;
}

int Comtrade::WriteBinaryData() {
    if (!CheckWritableData("binary"))
        return 0;
    const std::string failure = "Could not create binary COMTRADE DAT file: " + sDatPath;
    common::AtomicFile file;
    if (!file.Open(sDatPath))
        return Fail(failure);
    const double step = WriteTimeStep();
    // The file holds status words whichever way vData keeps the digital channels, so this does not
    // depend on iPackedDigital.
    const int statusWords = (nDigital + 15) / 16;
    std::string bytes;
    for (int i = 0; i < nSamples; ++i) {
        const auto s = static_cast<std::size_t>(i);
        common::AppendLittleEndian(bytes, static_cast<std::uint32_t>(i + 1));
        // Rounded to the nearest unit, where the ASCII writer cuts off: 1041.67 becomes 1042 here.
        common::AppendLittleEndian(bytes, static_cast<std::uint32_t>(std::trunc(i * step + 0.5)));
        for (int c = 0; c < nAnalog; ++c)
            common::AppendLittleEndian<std::int16_t>(bytes, vData[static_cast<std::size_t>(c)][s]);
        for (int w = 0; w < statusWords; ++w) {
            if (iPackedDigital) {
                common::AppendLittleEndian<std::int16_t>(bytes,
                                                         vData[static_cast<std::size_t>(nAnalog + w)][s]);
                continue;
            }
            // Reverses the unpacking of ReadBinaryData. Any value other than 0 sets its bit, and
            // the bits past the last digital channel stay 0.
            std::uint16_t status = 0;
            for (int bit = 0; bit < 16 && 16 * w + bit < nDigital; ++bit)
                if (vData[static_cast<std::size_t>(nAnalog + 16 * w + bit)][s] != 0)
                    status = static_cast<std::uint16_t>(status | 1u << bit);
            common::AppendLittleEndian<std::int16_t>(bytes, static_cast<std::int16_t>(status));
        }
        if (bytes.size() > 65536 && !Flush(file, bytes))
            return Fail(failure);
    }
    if (!Flush(file, bytes) || !file.Commit())
        return Fail(failure);
    return 1;
}

// Both arrays must already be allocated with at least nSamples entries. All channels are checked
// before the first is converted, so a failure leaves samples and multipliers untouched.
int Comtrade::ConvertFloatToShort() {
    for (int c = 0; c < nAnalog; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (static_cast<long long>(vFloatData[k].size()) < nSamples || vFloatData[k].empty())
            return Fail("Error in Comtrade::ConvertFloatToShort - Null ch_float pointer");
        if (static_cast<long long>(vData[k].size()) < nSamples || vData[k].empty())
            return Fail("Error in Comtrade::ConvertFloatToShort - Null ch_data pointer");
    }
    for (int c = 0; c < nAnalog; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const auto n = static_cast<std::size_t>(nSamples);
        // Started the wrong way round, so a channel with nothing but missing samples still has lo
        // > hi afterwards. It then takes neither branch below and keeps scale 1 and shift 0.
        double lo = INFINITY;
        double hi = -INFINITY;
        for (std::size_t i = 0; i < n; ++i) {
            if (IsMissingFloat(vFloatData[k][i]))
                continue;
            lo = std::min(lo, static_cast<double>(vFloatData[k][i]));
            hi = std::max(hi, static_cast<double>(vFloatData[k][i]));
        }
        // lo maps to -32762 and hi to +32762; a constant channel keeps its value in the offset.
        double scale = 1.0;
        double shift = 0.0;
        if (lo == hi) {
            shift = -hi;
        } else if (lo < hi) {
            // For values from 0 to 10 the scale is 6552.4 and the shift -32762, so 5 is stored as
            // 0 and 10 as 32762.
            scale = 65524.0 / (hi - lo);
            shift = -32762.0 - scale * lo;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const float x = vFloatData[k][i];
            // The lower bound is -32767 and not -32768, so that rounding can never make a real
            // sample look missing.
            vData[k][i] =
                IsMissingFloat(x)
                    ? COMTRADE_MISSING
                    : static_cast<std::int16_t>(std::clamp(std::round(x * scale + shift), -32767.0, 32767.0));
        }
        // Solves stored = scale * x + shift for x. In the 0 to 10 example the offset is 32762 /
        // 6552.4 = 5, the value that a stored 0 stands for.
        vMultiplier[k] = 1.0 / scale;
        vOffset[k] = -shift / scale;
        vSkew[k] = 0.0;
        vChannelType[k] = 1;
    }
    return 1;
}

// The analog channels are checked before AllocateFloatData, which throws away the old floats
// first. That call also makes arrays for the digital channels; they stay 0.
int Comtrade::ConvertShortToFloat() {
    for (int c = 0; c < nAnalog; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (static_cast<long long>(vData[k].size()) < nSamples)
            return Fail("Error in Comtrade::ConvertShortToFloat - Null ch_data pointer");
    }
    if (!AllocateFloatData())
        return 0;
    for (int c = 0; c < nAnalog; ++c) {
        const auto k = static_cast<std::size_t>(c);
        for (std::size_t i = 0; i < static_cast<std::size_t>(nSamples); ++i) {
            // The marker is exchanged for the floating-point one and not scaled, as it would
            // otherwise become an ordinary value.
            const std::int16_t v = vData[k][i];
            vFloatData[k][i] = v == COMTRADE_MISSING ? COMTRADE_MISSING_FLOAT
                                                     : static_cast<float>(v * vMultiplier[k] + vOffset[k]);
        }
    }
    return 1;
}
