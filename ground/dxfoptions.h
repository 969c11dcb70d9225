#pragma once

#include <array>
#include <functional>
#include <string>

/// What the DXF options dialog holds while it is open: one choice per radio group, the five number
/// fields as texts (x, y, z offsets, symbol size, DXF units per metre) and the check box.
struct DxfOptionsValues {
    int iDimensions = -1;   ///< 0 "2-D", 1 "3-D"
    int iUnits = -1;        ///< 0 metres, 1 feet, 2 inches, 3 user-defined
    int iFenceSymbol = -1;  ///< 0 plain line, 1 crosses, 2 circles
    int iDeleteCorrupted = 0;
    std::array<std::string, 5> sNumbers;
};

/// The settings as the dialog shows them when it opens (numbers as "%.4f").
DxfOptionsValues LoadDxfOptions();
/// What OK refuses in the values: the first number field whose text is no number, as the user reads
/// it; empty when they stand.
std::string DxfOptionsRefusal(const DxfOptionsValues& values);
/// OK of the dialog: the choices (a group without one keeps its setting) and the numbers become the
/// settings (a text that is no number keeps the setting), then the configuration file is written
/// through g_SaveDxfConfiguration.
void StoreDxfOptions(const DxfOptionsValues& values);

/// Writes the configuration file at once; installed by the application (nothing is written while
/// it is empty).
extern std::function<int()> g_SaveDxfConfiguration;

/// Runs the modal DXF options dialog; installed by the application (nothing opens while it is
/// empty). The DXF import's layer form opens it.
extern std::function<void()> g_ShowDxfOptionsDialog;
