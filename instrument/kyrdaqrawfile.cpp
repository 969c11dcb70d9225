// The raw data files of a case (".AQ" measurements, ".CQ" auto-calibrations): a 1024-byte header
// region of which twelve int32 words are written, then one record per stored iteration: a
// 1024-byte record header (four int32 words and eight int16 gain exponents) and the raw block.

#include <bit>
#include <cstring>
#include <limits>

#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "common/messagebox.h"
#include "instrument/kyrdaq.h"

// Stores and fetches raw records by position: their size is fixed by nspchn and nChannels, so
// iIteration alone gives the offset of a record. A successful read or write moves iIteration on by
// one, so repeated calls walk through the file, while a failed one leaves it in place. pRawBlock
// must already have the size of the block before either is called. Header reads fill
// acquisitionHeader and leave the settings of the running case alone, except that
// LoadAcquisitionHeader() also takes over the serial number.
static_assert(std::endian::native == std::endian::little, "raw data files are little-endian");

namespace {

constexpr int kHeaderWords = 12;
constexpr int kRecordWords = 4;
constexpr int kRecordExponents = 8;

/// Opens for update, creating the file when it is missing.
common::FileHandle OpenForUpdate(const std::string& path) {
    // "r+b" keeps the contents and must be tried first; "w+b" creates a missing file but would
    // empty an existing one.
    common::FileHandle file = common::OpenFile(path.c_str(), "r+b");
    if (!file)
        file.reset(std::fopen(path.c_str(), "w+b"));
    return file;
}

// Undoes the plus one of WriteRawIteration(): a stored 3 is index 2, and a stored 0 becomes -1,
// which CheckGains() refuses. The smallest int32 is returned as it is, because subtracting from it
// would overflow.
int GainIndex(std::int32_t stored) {
    return stored == std::numeric_limits<std::int32_t>::min() ? stored : stored - 1;
}

void ErrorOpening(const std::string& path) {
    KyrMessageBox(common::CFormat("Error opening file %s", path.c_str()));
}

}  // namespace

// Two bytes per sample: 1024 samples on 8 channels make 16384 bytes. The 2L makes the whole
// product a long.
long KyrDaq::RawBlockBytes() const {
    return 2L * nspchn * nChannels;
}

// With truncate set, the file is replaced by the 48 bytes of the header words alone, so its former
// records are gone; otherwise the records are kept.
int KyrDaq::WriteAcquisitionHeader(const std::string& path, int truncate) {
    // The order of these words is the file format: ReadAcquisitionHeader() picks them out by
    // index, with the layout mark at index 4.
    const std::int32_t words[kHeaderWords] = {
        iCaseKyrUnitID, NSAM_POWER_OF_2, NITER_MEAS,      NOISE_BW_CODE, kLayoutMark2, g_CaseSerialNumber,
        NITER_CAL,      SOURCE_V_LEVEL,  SOURCE_WAVEFORM, iKyrFunction,  CALIBR_TYPE,  DO_PROBE_CAL};
    const std::string_view bytes(reinterpret_cast<const char*>(words), sizeof words);
    if (truncate) {
        if (!common::WriteFileAtomically(path, bytes)) {
            ErrorOpening(path);
            return 0;
        }
        return 1;
    }
    // The records stay where they are: only the header words are rewritten in place.
    common::FileHandle file = OpenForUpdate(path);
    if (!file) {
        ErrorOpening(path);
        return 0;
    }
    // The flush belongs to the check, since a buffered write may fail only when it reaches the
    // file.
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        ErrorOpening(path);
        return 0;
    }
    return 1;
}

// acquisitionHeader is replaced after all twelve words were read, so a missing or short file
// leaves the former header in force. With showMessages 0 a caller can probe for a file silently.
int KyrDaq::ReadAcquisitionHeader(const std::string& path, int showMessages) {
    common::FileHandle file = common::OpenFile(path.c_str(), "rb");
    if (!file) {
        if (showMessages)
            KyrMessageBox(common::CFormat("Data Acquisition File Not Found: %s", path.c_str()));
        return 0;
    }
    std::int32_t w[kHeaderWords];
    if (std::fread(w, sizeof w[0], kHeaderWords, file.get()) != kHeaderWords) {
        if (showMessages)
            KyrMessageBox(
                common::CFormat("End of file while reading %s in file %s", "the header", path.c_str()));
        return 0;
    }
    AcquisitionHeader h;
    h.iUnitId = w[0];
    h.iNsamPowerOf2 = w[1];
    h.iNiterMeas = w[2];
    h.iNoiseBwCode = w[3];
    h.iSerialNumber = w[5];
    h.iNiterCal = w[6];
    h.iSourceLevel = w[7];
    h.iSourceWaveform = w[8];
    h.iFunction = w[9];
    h.iCalType = w[10];
    h.iDoProbeCal = w[11];
    // Only the second layout mark vouches for word 10; for the other layouts the calibration type
    // is set to 1 whatever that word holds.
    if (w[4] == kLayoutMark2) {
        h.iLayoutVersion = 2;
    } else {
        h.iLayoutVersion = w[4] == kLayoutMark1 ? 1 : 0;
        h.iCalType = 1;
    }
    acquisitionHeader = h;
    return 1;
}

int KyrDaq::LoadAcquisitionHeader(const std::string& path, int showMessages) {
    if (!ReadAcquisitionHeader(path, showMessages))
        return 0;
    g_CaseSerialNumber = acquisitionHeader.iSerialNumber;
    return 1;
}

int KyrDaq::WriteRawIteration(const std::string& path) {
    const long blockBytes = RawBlockBytes();
    // The block must match nspchn and nChannels exactly, not just be large enough, because its
    // size also sets the distance between records.
    if (blockBytes <= 0 || static_cast<long>(pRawBlock.size()) * 2 != blockBytes || iIteration < 0) {
        KyrMessageBox("Raw data buffers not allocated in KyrDaq::WriteRawIteration()");
        return 0;
    }
    // With 1024-byte headers and a 16384-byte block, a record takes 17408 bytes, so record 2
    // starts at 2 * 17408 + 1024 = 35840.
    const long offset = (kRawRecordHeaderBytes + blockBytes) * iIteration + kRawHeaderBytes;
    common::FileHandle file = OpenForUpdate(path);
    if (!file) {
        ErrorOpening(path);
        return 0;
    }
    const std::int32_t words[kRecordWords] = {iVoltageGain + 1, iCurrentGain + 1, iSourceHalfPeriod,
                                              calibr_mode};
    // The chain stops at the first failed step. The words and exponents fill 32 bytes of the
    // record header; the second seek skips the rest, so the block starts at its fixed place.
    const bool written =
        std::fseek(file.get(), offset, SEEK_SET) == 0 &&
        std::fwrite(words, sizeof words[0], kRecordWords, file.get()) == kRecordWords &&
        std::fwrite(iGainExponent.data(), 2, kRecordExponents, file.get()) == kRecordExponents &&
        std::fseek(file.get(), offset + kRawRecordHeaderBytes, SEEK_SET) == 0 &&
        std::fwrite(pRawBlock.data(), 1, static_cast<std::size_t>(blockBytes), file.get()) ==
            static_cast<std::size_t>(blockBytes) &&
        std::fflush(file.get()) == 0;
    if (!written) {
        ErrorOpening(path);
        return 0;
    }
    ++iIteration;
    return 1;
}

// Reads into locals first; the gains, exponents, samples and counter change after the last check
// has passed. The offset must be computed as in WriteRawIteration().
int KyrDaq::ReadRawIteration(const std::string& path) {
    const long blockBytes = RawBlockBytes();
    if (blockBytes <= 0 || static_cast<long>(pRawBlock.size()) * 2 != blockBytes || iIteration < 0) {
        KyrMessageBox("Raw data buffers not allocated in KyrDaq::ReadRawIteration()");
        return 0;
    }
    const long offset = (kRawRecordHeaderBytes + blockBytes) * iIteration + kRawHeaderBytes;
    common::FileHandle file = common::OpenFile(path.c_str(), "rb");
    if (!file) {
        ErrorOpening(path);
        return 0;
    }
    // A record is taken over only when all of it was read: a file cut short never leaves stale or
    // half-new samples behind.
    std::int32_t words[kRecordWords];
    std::array<std::int16_t, kRecordExponents> exponents{};
    std::vector<std::int16_t> block(pRawBlock.size());
    const bool read = std::fseek(file.get(), offset, SEEK_SET) == 0 &&
                      std::fread(words, sizeof words[0], kRecordWords, file.get()) == kRecordWords &&
                      std::fread(exponents.data(), 2, kRecordExponents, file.get()) == kRecordExponents &&
                      std::fseek(file.get(), offset + kRawRecordHeaderBytes, SEEK_SET) == 0 &&
                      std::fread(block.data(), 1, static_cast<std::size_t>(blockBytes), file.get()) ==
                          static_cast<std::size_t>(blockBytes);
    if (!read) {
        KyrMessageBox(common::CFormat("End of file while reading %s in file %s",
                                      common::CFormat("raw data record %d", iIteration).c_str(),
                                      path.c_str()));
        return 0;
    }
    // A positive calibr_mode accepts only records written in that same mode; with 0 or less, any
    // record is taken.
    if (calibr_mode > 0 && words[3] != calibr_mode) {
        KyrMessageBox(common::CFormat("Invalid raw data code: calibr_mode = %d, expected %d, r=%d", words[3],
                                      calibr_mode, iIteration));
        return 0;
    }
    // Gains are stored plus one; a damaged word is handed on (the conversion refuses it) but must
    // not overflow on the way.
    iVoltageGain = GainIndex(words[0]);
    iCurrentGain = GainIndex(words[1]);
    iSourceHalfPeriod = words[2];
    std::copy(exponents.begin(), exponents.end(), iGainExponent.begin());
    // The swap avoids copying the samples, but pRawBlock now has other storage: pointers into the
    // old block must not be kept across this call.
    pRawBlock.swap(block);
    ++iIteration;
    return 1;
}
