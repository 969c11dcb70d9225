#pragma once

#include <atomic>

// The auto report's settings and run flags that the signal chain reads while the report's worker
// runs. Stand-in until the auto report lands: nothing sets them yet, so they stay 0.

/// 1 while the auto report writes its summary rows.
extern std::atomic<int> g_AutoReportRows;
/// The report's option "Han * 4 Window": its rows use that window instead of the case's own.
extern std::atomic<int> g_AutoReportHan4Window;

/// Puts the flags back to their start values.
void ResetAutoReportFlags();
/// True while the auto report writes its rows with "Han * 4 Window" set.
bool AutoReportForcesHanning4Window();
