#pragma once

#include <atomic>

#include "common/appglobals.h"  // g_bStopRequested

/// Progress of step i (0-based) of total. Writes "<text> <p>% completed (Dim=<total>)" to the status
/// field when the whole percentage changes with this step, but only for total >= 400, a non-null
/// text and quiet 0. Returns 0 when a stop is requested, else 1.
int ReportProgress(int i, int total, const char* text, int quiet);

/// Writes a kernel's own status text (the "Status" field), from any thread.
void NumericStatusText(const char* text);

/// Shows a kernel or class message in a message box with an OK button, from any thread.
void NumericMessage(const char* text);

/// True while the developer layout is active (singularity texts then go to the status field).
bool NumericDeveloperLayout();
