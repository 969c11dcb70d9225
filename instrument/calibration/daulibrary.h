#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/mathlib.h"
#include "instrument/calibration/dautransferfunction.h"

class CxDialog;

/// The phase curve of the library form is unwrapped (1) or shown in -180..180 degrees (0).
extern int g_DauUnwrapPhase;
/// Degrees: a step between neighbouring phase points beyond it counts as a wrap.
extern double g_DauUnwrapThreshold;
/// For tests: the two settings above back to their start-up values (unwrapped, 250 degrees).
void ResetDauPhaseView();

/// Removes the 360-degree jumps of a phase curve in degrees: whenever a point (with the turns added
/// so far) lies more than `threshold` below its predecessor, it and every later point gain 360;
/// more than `threshold` above, they lose 360.
void UnwrapPhaseDegrees(std::span<double> phases, double threshold);

/// The frequency responses of the data acquisition units: one .xpm file each in the installation's
/// APPS/DAU folder, kept sorted by name. Interpolates a unit's response, gives its magnitude at the
/// base frequency and its full-scale count, and lets the user browse the units in the form
/// APPS/DAU/DAU_LIB.DFE (table 0 the names, plot 0 magnitude and phase, text items 0-2 maker,
/// description and date, button 2 the phase unwrapping).
class DauLibrary {
public:
    /// (Re)builds the list from the folder: every *.xpm file, named after its title in upper case,
    /// then read (failures are reported per file and the entry stays). Returns 1.
    int Load();
    /// Runs the browsing form. `name`, when given, is trimmed and put in upper case, selects its
    /// entry and receives the chosen entry's NAME on OK. True when the user confirms a choice.
    bool Choose(std::string* name = nullptr);
    /// Index of the entry of that NAME (exact comparison), or -1.
    int FindByName(const std::string& name) const;
    /// The entry's response at `frequency` by linear interpolation of real and imaginary parts;
    /// 1 when the frequency lies inside the table. Outside it: the nearer end point's value (below
    /// the first frequency the first, above the last the last) and 0; an index outside the list
    /// or an empty table gives (1, 0) and 0.
    int Interpolate(int index, double frequency, DComplex& value) const;
    /// |response| at the system base frequency; 1.0 when the table does not reach it.
    double MagnitudeAtBaseFrequency(int index) const;
    /// 2^(BITS - 1); 1.0 for an index outside the list.
    double GetFullScale(int index) const;
    void Clear();
    /// True when the browsing form is installed.
    static bool FormInstalled();

    /// Shows the selected entry in the form: curves "Magnitude" and "Phase" (degrees, unwrapped
    /// while g_DauUnwrapPhase is set) and the text items. Nothing when no entry is selected.
    void DrawPlots(CxDialog& form);
    /// Table selection: a valid selected row becomes the selection.
    void OnSelect(CxDialog& form);
    /// Button 2: switches the phase unwrapping and draws again.
    void OnToggleUnwrap(CxDialog& form);

    /// Install folder + "APPS/DAU/".
    std::string sFolder;
    /// Sorted by NAME, byte for byte.
    std::vector<DauTransferFunction> vEntries;
    int iSelected = 0;

private:
    void SortByName();
};
