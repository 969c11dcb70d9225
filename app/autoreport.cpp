#include "app/autoreport.h"

#include <mutex>

#include "app/autoreportflags.h"
#include "app/kyrdoc.h"
#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/filesearch.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/soundeffect.h"
#include "common/statustext.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"

std::vector<CaseHeader> g_AutoReportCases;

namespace {

std::mutex g_writersMutex;
AutoReportWriters g_writers;

int DefaultOpenCase(KYRDoc& document, const std::string& path) {
    KyrDaq* daq = GetDocKyrDaq(&document);
    return daq != nullptr ? daq->OpenCase(path) : 0;
}

int DefaultPlayBack(KYRDoc& document) {
    KyrDaq* daq = GetDocKyrDaq(&document);
    return daq != nullptr ? daq->PlayBackCase() : 0;
}

std::atomic<int>& KindFlag(int kind) {
    return kind == 0 ? g_AutoReportRows : kind == 1 ? g_AutoReportFigures : g_AutoReportLocations;
}

/// The report is a text file with CR LF line ends.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

void EndRun(int kind, bool withSound) {
    SetActivityLamps(0);
    SetPauseLamp(0);
    if (withSound)
        PlaySoundEffect(1);
    KindFlag(kind) = 0;
    g_bBusy = 0;
}

}  // namespace

void InstallAutoReportWriters(AutoReportWriters writers) {
    std::lock_guard lock(g_writersMutex);
    g_writers = std::move(writers);
}

AutoReportWriters GetAutoReportWriters() {
    std::lock_guard lock(g_writersMutex);
    return g_writers;
}

std::string StandInSummaryRow(const AutoReportCase& reportCase) {
    const CaseHeader& header = *reportCase.header;
    const std::string& label = g_AutoReportIncludeDescription == 1 ? header.description : header.name;
    return common::CFormat("%d\t", reportCase.caseNumber) + label + "\t" +
           FormatTimeText(header.date, "%m/%d/%Y %H:%M:%S") + "\n";
}

std::string StandInLocationRecord(const AutoReportCase& reportCase, bool first) {
    std::string record = first ? "DATA_TITLES\n" : "";
    return record + "CASE " + reportCase.header->name + "\n\tTITLE " + reportCase.header->description +
           "\n\tEND\n";
}

bool CollectAutoReportCases() {
    g_AutoReportCases.clear();
    if (iKyrFunction < 0 || iKyrFunction >= g_FunctionCount)
        return false;
    for (const std::string& path :
         common::FindFilesWithExtension(GetUserDataDir(), "DT" + g_FunctionLetters[iKyrFunction])) {
        CaseHeader header;
        header.Scan(path, iKyrFunction);
        g_AutoReportCases.push_back(std::move(header));
    }
    g_CaseSortColumn = g_AutoReportSortByDate != 0 ? 1 : 0;
    SortCaseHeaders(g_AutoReportCases);
    return !g_AutoReportCases.empty();
}

std::string AutoReportStatusText(int index, int count, const CaseHeader& header) {
    return common::CFormat("Runing case #%d of %d, File: %s (%s)", index + 1, count, header.name.c_str(),
                           header.description.c_str());
}

void RunAutoReportWorker(KYRDoc& document, int kind) {
    const AutoReportWriters writers = GetAutoReportWriters();
    const auto openCase = writers.openCase ? writers.openCase : DefaultOpenCase;
    const auto playBack = writers.playBack ? writers.playBack : DefaultPlayBack;
    SetActivityLamps(2);
    SetPauseLamp(0);
    g_bBusy = 1;
    KindFlag(kind) = 1;

    common::AtomicFile report;
    const bool writesFile = kind == 0 || kind == 2;
    if (writesFile && !report.Open(g_AutoReportFile)) {
        KyrMessageBox("Cannot Create File " + g_AutoReportFile);
        EndRun(kind, false);
        return;
    }
    if (kind == 0 && (iKyrFunction == 3 || iKyrFunction == 4) && writers.editFaultCurrent)
        writers.editFaultCurrent(document);

    bool written = true;
    const int count = static_cast<int>(g_AutoReportCases.size());
    for (int i = 0; i < count; ++i) {
        if (kind == 2 && g_bStopRequested)
            break;
        const CaseHeader& header = g_AutoReportCases[i];
        SetStatusText(AutoReportStatusText(i, count, header));
        const AutoReportCase reportCase{i, g_AutoReportFirstFigure + i, &header};
        // A case that cannot be opened still counts; the run goes on with the next one.
        const bool opened = openCase(document, header.path) != 0;
        if (opened && kind == 0) {
            // The row comes from the analysis of a case that played back to its final report.
            if (playBack(document) != 0) {
                const std::string row = writers.summaryRow ? writers.summaryRow(document, reportCase)
                                                           : StandInSummaryRow(reportCase);
                written = written && report.Write(WithCrLf(row));
            }
        } else if (opened && kind == 1) {
            playBack(document);
        } else if (opened && kind == 2) {
            const std::string record = writers.locationRecord
                                           ? writers.locationRecord(document, reportCase, i == 0)
                                           : StandInLocationRecord(reportCase, i == 0);
            written = written && report.Write(WithCrLf(record));
        }
        if (g_bStopRequested)
            break;
    }
    if (writesFile && !(written && report.Commit()))
        KyrMessageBox("Cannot Create File " + g_AutoReportFile);
    EndRun(kind, true);
}
