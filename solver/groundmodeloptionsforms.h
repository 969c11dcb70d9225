#pragma once

struct GroundModelOptions;
struct SolverHostRecord;

/// The far-field distance that, accepted in the standard options form, opens the extended form in
/// the developer layout from then on.
inline constexpr double kExtendedOptionsAccessValue = 1618.0;

/// Switched on (for the rest of the program's run) by the access value above.
extern int g_ExtendedGroundOptions;
/// For tests: the extended form switched off again, as at start-up.
void ResetGroundOptionsForms();

/// The Model Options command: the options form chosen by the host record's analysis mode, and the
/// values accepted in it written back to the ground model's options and the host record. Without a
/// host record the command is not available (a message says so).
void EditGroundModelOptions(GroundModelOptions& options, SolverHostRecord* host);

/// The extended options form (every option of the ground model and the image-method diagnostics
/// switch); the host's choices only when a host record is given. 1 after OK, 0 otherwise.
int GroundModelAnalysisOptionDialog(GroundModelOptions& options, SolverHostRecord* host);
