#pragma once

class QWidget;

/// The Diagnostics command's window for the unit model entered at start-up, shown modally: Diagn
/// for models 2001 and 3001, model 4001's own window for 4001; any other model gets "Invalid
/// iCaseKyrUnitID".
void OpenDiagnosticsWindow(int model, QWidget* parent);
