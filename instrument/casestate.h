#pragma once

// The unit of the open case, as its case files record it; operations that differ by model
// dispatch on the model.

/// Unit model of the case: 2001, 3001 or 4001; 0 before a case names one.
extern int iCaseKyrUnitID;
/// Serial number of the case's unit; 0 before a case names one.
extern int g_CaseSerialNumber;

/// For tests: both back to 0, as at start-up.
void ResetCaseState();
