/*
 * Runs the auto report over the study cases of the current function: summary rows (kind 0),
 * figures (kind 1) or location records (kind 2). CollectAutoReportCases fills and sorts
 * g_AutoReportCases, then RunAutoReportWorker opens the cases in that order. Installed writers
 * take the place of the default steps, and the analysis can write into the same report through
 * fAutoReport. During a run g_bBusy and the flag of its kind are set; g_bStopRequested ends it
 * early.
 */
#include "app/autoreport.h"

#include <memory>
#include <mutex>

#include "analysis/kyranal.h"
#include "app/autoreportflags.h"
#include "app/kyrdoc.h"
#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/filesearch.h"
#include "common/folders.h"
#include "common/guarded.h"
#include "common/messagebox.h"
#include "common/soundeffect.h"
#include "common/statustext.h"
#include "common/textfile.h"
#include "instrument/acquisitionflags.h"
#include "instrument/kyrdaq.h"

std::vector<CaseHeader> g_AutoReportCases;

namespace {

common::Guarded<AutoReportWriters> g_writers;

// A document without an acquisition gives 0, which the worker treats as a case that did not open.
int DefaultOpenCase(KYRDoc& document, const std::string& path) {
    KyrDaq* daq = GetDocKyrDaq(&document);
    return daq != nullptr ? daq->OpenCaseForRun(path) : 0;
}

int DefaultPlayBack(KYRDoc& document) {
    KyrDaq* daq = GetDocKyrDaq(&document);
    return daq != nullptr ? daq->PlayBackCase() : 0;
}

// Returns a reference so that start and end of a run change the same flag; any kind other than 0
// and 1 selects the locations flag.
std::atomic<int>& KindFlag(int kind) {
    return kind == 0 ? g_AutoReport.rows : kind == 1 ? g_AutoReport.figures : g_AutoReport.locations;
}

/// The report is a text file with CR LF line ends.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // Expects plain LF: "a\nb\n" grows from 4 to 6 characters, while a text that already had CR LF
    // would get a second CR.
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
    // The kind's flag goes down before g_bBusy, so whoever finds the program idle no longer sees
    // this report as running.
    KindFlag(kind) = 0;
    g_bBusy = 0;
}

}  // namespace

void InstallAutoReportWriters(AutoReportWriters writers) {
    g_writers.Set(std::move(writers));
}

AutoReportWriters GetAutoReportWriters() {
    return g_writers.Get();
}

bool CollectAutoReportCases() {
    g_AutoReportCases.clear();
    // iKyrFunction indexes g_FunctionLetters below. The list is already cleared here, so a
    // function out of range leaves it empty.
    if (iKyrFunction < 0 || iKyrFunction >= g_FunctionCount)
        return false;
    for (const std::string& path :
         common::FindFilesWithExtension(GetUserDataDir(), "DT" + g_FunctionLetters[iKyrFunction])) {
        CaseHeader header;
        header.Scan(path, iKyrFunction);
        g_AutoReportCases.push_back(std::move(header));
    }
    // SortCaseHeaders is given no column, so the global is set just before it: 1 to sort by date,
    // else 0.
    g_CaseSortColumn = g_AutoReport.options.sortByDate != 0 ? 1 : 0;
    SortCaseHeaders(g_AutoReportCases);
    return !g_AutoReportCases.empty();
}

std::string AutoReportStatusText(int index, int count, const CaseHeader& header) {
    return common::CFormat("Runing case #%d of %d, File: %s (%s)", index + 1, count, header.name.c_str(),
                           header.description.c_str());
}

void RunAutoReportWorker(KYRDoc& document, int kind) {
    // The writers are copied once, so installing others during a run does not affect it. Opening
    // and playback have defaults; the remaining writers may be empty and are tested where they are
    // used.
    const AutoReportWriters writers = GetAutoReportWriters();
    const auto openCase = writers.openCase ? writers.openCase : DefaultOpenCase;
    const auto playBack = writers.playBack ? writers.playBack : DefaultPlayBack;
    KyrAnal* analysis = document.pKyrAnal;
    SetActivityLamps(2);
    SetPauseLamp(0);
    g_bBusy = 1;
    KindFlag(kind) = 1;

    common::AtomicFile report;
    const bool writesFile = kind == 0 || kind == 2;
    if (writesFile && !report.Open(g_AutoReport.options.file)) {
        KyrMessageBox("Cannot Create File " + g_AutoReport.options.file);
        EndRun(kind, false);
        return;
    }
    // The analysis writes its rows and records into the report while the cases play back.
    std::unique_ptr<common::TextFile> analysisReport;
    if (writesFile && analysis != nullptr) {
        // Wraps the stream of `report`, so rows from the writers and from the analysis land in one
        // file.
        analysisReport = std::make_unique<common::TextFile>(report.Stream(), g_AutoReport.options.file);
        analysis->fAutoReport = analysisReport.get();
    }
    // For functions 3 and 4 the fault current is edited once, before the loop, and then kept as
    // the value for all cases.
    if (kind == 0 && (iKyrFunction == 3 || iKyrFunction == 4)) {
        if (writers.editFaultCurrent) {
            writers.editFaultCurrent(document);
        } else if (analysis != nullptr) {
            analysis->EditFaultCurrent();
            analysis->dFaultCurrentAllCases = analysis->dFaultCurrent;
        }
    }

    // Once false it stays false: the && then skips both the writer and the write, though the
    // remaining cases are still opened.
    bool written = true;
    const int count = static_cast<int>(g_AutoReportCases.size());
    for (int i = 0; i < count; ++i) {
        // With a stop already pending, kind 2 ends without opening a case; the other kinds test
        // the request after a case.
        if (kind == 2 && g_bStopRequested)
            break;
        const CaseHeader& header = g_AutoReportCases[i];
        SetStatusText(AutoReportStatusText(i, count, header));
        // The figure number follows the position in the list, including cases that fail to open:
        // with firstFigure 5 the third case (i = 2) gets 7.
        const AutoReportCase reportCase{i, g_AutoReport.options.report.firstFigure + i, &header};
        if (analysis != nullptr)
            analysis->iFigureNumber = reportCase.caseNumber;
        // A case that cannot be opened still counts; the run goes on with the next one.
        const bool opened = openCase(document, header.path) != 0;
        if (opened && kind == 0) {
            // The row comes from the final report of a case that played back through its analysis.
            if (playBack(document) != 0 && writers.summaryRow)
                written = written && report.Write(WithCrLf(writers.summaryRow(document, reportCase)));
        } else if (opened && kind == 1) {
            playBack(document);
        } else if (opened && kind == 2) {
            if (writers.locationRecord)
                written =
                    written && report.Write(WithCrLf(writers.locationRecord(document, reportCase, i == 0)));
            else if (analysis != nullptr)
                analysis->WriteLocationFileCase(i == 0 ? 1 : 0);
        }
        if (g_bStopRequested)
            break;
    }
    // analysisReport is destroyed on return, so the analysis must not keep its pointer.
    if (analysis != nullptr)
        analysis->fAutoReport = nullptr;
    // A stopped run still commits what it has written; after a failed write Commit is skipped and
    // the message appears.
    if (writesFile && !(written && report.Commit()))
        KyrMessageBox("Cannot Create File " + g_AutoReport.options.file);
    KyrDaq* daq = GetDocKyrDaq(&document);
    if (daq != nullptr)
        daq->PostEndModelRun();
    // g_bBusy is cleared before the redraw is posted, so the views repaint with the run over.
    EndRun(kind, true);
    // The case views still show the last case's curves as they were while it ran.
    if (daq != nullptr)
        daq->PostRedrawAfterRun();
}
