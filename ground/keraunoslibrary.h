#pragma once

#include <string>
#include <vector>

/// The crest-current statistics library keraunos.lib: text lines, "!" opens a comment line, the
/// first word of every other line is a keyword (any case):
///   DATA_SET code / NAME display name / QUANTITY MAGNITUDE|RISE_TIME / SAMPLE n p v /
///   END_QUANTITY / END_DATA_SET / END
/// A SAMPLE row holds a running number (ignored), an exceedance probability and a value (kA or
/// microseconds). Codes are compared upper-cased wherever they come from.

/// The library's data sets in file order: upper-cased codes and display names ("Data Set n"
/// when a set has no NAME line).
struct KeraunosListing {
    std::vector<std::string> codes;
    std::vector<std::string> names;
};

/// One data set: its name and the crest-current and rise-time tables as read (values rising,
/// probabilities falling).
struct KeraunosDataSet {
    std::string name;
    std::vector<double> crestProbability;
    std::vector<double> crestCurrent;
    std::vector<double> riseProbability;
    std::vector<double> riseTime;
};

/// The installed library, "APPS/LSA/keraunos.lib" under the installation folder.
std::string KeraunosLibraryPath();

/// Lists the data sets; false with "File not found: " + path in `message` when the file does not
/// open.
bool ScanKeraunosLibrary(const std::string& path, KeraunosListing& listing, std::string& message);

/// Reads the data set `code` into `set` (emptied first); false with the message to show when the
/// file does not open, the set is missing, a QUANTITY is unknown, a line is not of the grammar,
/// or a table's values do not rise or its probabilities do not fall (the line is named). `set`
/// keeps what was read before a fault.
bool LoadKeraunosDataSet(const std::string& path, const std::string& code, KeraunosDataSet& set,
                         std::string& message);
