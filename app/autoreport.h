#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/caseheader.h"

class KYRDoc;

/// The cases of the last auto report run, in report order.
extern std::vector<CaseHeader> g_AutoReportCases;

/// One case of a run, as the row, caption and location writers see it.
struct AutoReportCase {
    int index = 0;       ///< 0-based position in the run
    int caseNumber = 0;  ///< first figure number + index
    const CaseHeader* header = nullptr;
};

/// Replacements of what the auto report asks of the document's analysis, for tests and other
/// writers: without them the analysis of the report's document writes the rows (its final report
/// during the playback) and the location records into the report, asks the fault current, and the
/// acquisition opens and plays back the cases.
struct AutoReportWriters {
    /// Asked once before a summary run of touch or step cases: the fault current of all cases.
    std::function<void(KYRDoc&)> editFaultCurrent;
    /// The summary row of the played-back case, lines ended by "\n" (empty: no row). The header
    /// line, when the function has one, comes with the first case's row.
    std::function<std::string(KYRDoc&, const AutoReportCase&)> summaryRow;
    /// The location record of the open case; `first` asks for the file's heading too.
    std::function<std::string(KYRDoc&, const AutoReportCase&, bool first)> locationRecord;
    /// Opens the case of `path` into the document (1 or 0); default KyrDaq::OpenCase.
    std::function<int(KYRDoc&, const std::string& path)> openCase;
    /// Plays the open case back through its analysis and final report (1 or 0); default
    /// KyrDaq::PlayBackCase.
    std::function<int(KYRDoc&)> playBack;
};

void InstallAutoReportWriters(AutoReportWriters writers);
AutoReportWriters GetAutoReportWriters();

/// Lists the cases of GetUserDataDir() for iKyrFunction into g_AutoReportCases, sorted by name or
/// date (g_AutoReport.options.sortByDate); true when there is at least one.
bool CollectAutoReportCases();

/// The worker of one run of kind 0 (rows), 1 (figures) or 2 (locations) on `document`: every case
/// of g_AutoReportCases is opened in turn and processed; stops after the case during which a stop
/// was requested. The report file of kinds 0 and 2 is written through a temporary that replaces
/// g_AutoReport.options.file only at the end, so a failed or stopped run never leaves half a file over an
/// older one. Sets and clears g_bBusy, the kind's flag and the activity lamps.
void RunAutoReportWorker(KYRDoc& document, int kind);

/// The status text of case i (0-based) of n.
std::string AutoReportStatusText(int index, int count, const CaseHeader& header);
