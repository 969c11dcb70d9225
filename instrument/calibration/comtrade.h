#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Channels of one record, analog and digital together.
inline constexpr int MAX_CHAN = 4096;
/// A missing 16-bit sample (the binary marker of the format; the ASCII marker 99999 is read as it).
inline constexpr std::int16_t COMTRADE_MISSING = -32768;
/// A missing floating-point sample: the largest single-precision value.
inline constexpr float COMTRADE_MISSING_FLOAT = 3.4028235e38f;

/// One transient record in the COMTRADE form (IEEE C37.111): a configuration file (channels,
/// sampling rate, time stamps, file type) and an ASCII or binary data file. Samples are kept as
/// 16-bit integers with a multiplier and offset per channel (value = a·sample + b) and converted to
/// floating point on request.
///
/// The configuration file has month-first dates and no time multiplier line; the reader also takes
/// the digital lines of the 1999 revision ("n,id,phase,circuit,state"), which the writer writes, so
/// that written records read back unchanged. Operations that can fail return 1 or 0 with the reason
/// in sError; a failed read leaves the record as it was. The per-channel tables make the object large (about
/// a megabyte): keep it on the heap.
class Comtrade {
public:
    Comtrade();
    ~Comtrade();
    Comtrade(const Comtrade&) = delete;
    Comtrade& operator=(const Comtrade&) = delete;

    /// sCfgPath = base + ".cfg", sDatPath = base + ".dat".
    void SetFileNames(const std::string& base);

    /// Reads the configuration file at sCfgPath. Dates are read month/day/year, or day/month/year
    /// when iSwapDayMonth is set or the first number cannot be a month; iSwapDayMonth returns to 0
    /// in every outcome. A year outside 1970..2038 is a warning in sError and becomes 2000. Lines
    /// after the file type are not read.
    int ReadCfg();
    /// Writes the configuration file at sCfgPath (atomically); refuses a record without a channel or
    /// a sample, which ReadData would refuse.
    int WriteCfg();

    /// Reads or writes the data file at sDatPath, binary when iBinary is set.
    int ReadData();
    int WriteData();
    /// Rows are stored until nSamples rows or the end of the file; nSamples becomes the row count.
    /// Values beyond 16 bits scale their channel; 99999 and -32768 become COMTRADE_MISSING; a value
    /// a short row lacks is 0. A file holding fewer rows than nSamples (an empty one too) is
    /// read as far as it goes and sError says so (success). Leaves the digital channels unpacked
    /// (iPackedDigital = 0).
    int ReadAsciiData();
    /// Records are stored until nSamples records or the end of the file; a file holding fewer
    /// records than nSamples is read as far as it goes, nSamples becomes the count read and sError
    /// says so (success).
    int ReadBinaryData();
    /// One row per sample; the digital channels one 0/1 value each (unpacked from the status words
    /// when iPackedDigital is set). The time stamps are microseconds, or seconds for a record longer
    /// than 2e9 microseconds (the same in both writers).
    int WriteAsciiData();
    int WriteBinaryData();

    /// (Re)allocate vData or vFloatData for nAnalog + nDigital channels of nSamples entries.
    int AllocateShortData();
    int AllocateFloatData();
    void FreeShortData();
    void FreeFloatData();
    /// Analog channels only: the floats are mapped onto ±32762 and the channel's multiplier and
    /// offset set to undo the mapping.
    int ConvertFloatToShort();
    int ConvertShortToFloat();

    /// Number of files folder + "*.ct1" (the folder ends with a path separator); remembers that
    /// pattern in sFilePattern.
    int CountConfigFiles(const std::string& folder);
    /// Reads every file that sFilePattern matches, in name order: its path into
    /// `paths` and its first time stamp into `times` (0 when it cannot be read). Returns the count.
    /// The record keeps what the last file read gave it.
    int ListConfigFiles(std::vector<std::string>& paths, std::vector<std::int64_t>& times);

    /// The count line "TT,##A,##D" with every byte that is not a digit turned into a blank.
    static std::string CleanCountLine(std::string line);

    std::string sFilePattern = "*.ct1";
    int nAnalog = 0;
    int nDigital = 0;
    /// Hz; 0 means: worked out from the time stamps of the data file.
    double dSampleRate = 1.0;
    int nSamples = 0;
    int iFirstMicros = 0;
    int iTriggerMicros = 0;
    int iSwapDayMonth = 0;
    int iBinary = 1;
    /// Binary data: the digital channels of vData hold 16-bit status words (channel k of the digital
    /// channels is bit k mod 16 of word k / 16); 0: one 0/1 channel each.
    int iPackedDigital = 1;
    /// Calendar time (seconds since 1970 UTC) of the first sample and of the trigger, local time in
    /// the file.
    std::int64_t tFirst = 0;
    std::int64_t tTrigger = 0;
    double dLineFrequency = 60.0;
    /// The first line of the configuration file: station name, recording device.
    std::string sStation = "COMTRADE Configuration File";

    std::array<double, MAX_CHAN> vMultiplier;
    std::array<double, MAX_CHAN> vOffset;
    /// Seconds.
    std::array<double, MAX_CHAN> vSkew;
    /// 1 analog, 2 digital.
    std::array<int, MAX_CHAN> vChannelType;
    std::array<int, MAX_CHAN> vNormalState;
    /// Samples per channel, nSamples long; empty when not allocated.
    std::array<std::vector<std::int16_t>, MAX_CHAN> vData;
    std::array<std::vector<float>, MAX_CHAN> vFloatData;
    std::array<std::string, MAX_CHAN> vChannelId;
    std::array<std::string, MAX_CHAN> vPhase;
    std::array<std::string, MAX_CHAN> vCircuit;
    std::array<std::string, MAX_CHAN> vUnit;

    std::string sCfgPath;
    std::string sDatPath;
    /// The last error or warning.
    std::string sError;

private:
    int Fail(std::string text);
    /// Channels and samples the readers take: at least one channel, at most MAX_CHAN, and at least
    /// one sample. The writers refuse any other record.
    bool IsReadableShape() const;
    /// Channels the digital part of vData uses: the status words when packed, else nDigital.
    int DigitalSlots() const;
    /// Time stamp step of the writers: microseconds per sample, or seconds when the record would
    /// pass 2e9 microseconds.
    double WriteTimeStep() const;
    /// Checks the channel counts and that vData holds nSamples values for every channel written.
    bool CheckWritableData(const char* what);
    /// From the first and last time stamps when dSampleRate is 0.
    void DeriveSampleRate(double firstStamp, double lastStamp);
};

/// 1 when year is 1900 to 3000, month 1 to 12, day 1 to 31, hour 0 to 23, minute and second 0 to
/// 59; else 0.
int IsValidDateTime(int year, int month, int day, int hour, int minute, int second);
