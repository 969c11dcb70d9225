#pragma once

#include <functional>
#include <string>
#include <vector>

class CLsa;
class CShieldingAngle;
class CxDialog;
class CxPlot;
class Electrode;
class M139Data;
struct LsaResults;

namespace lsaforms {

/// One curve of a plot: the points, and a marker at each one when `markers`.
struct Curve {
    std::vector<double> x;
    std::vector<double> y;
    bool markers = false;
    int rightAxis = 0;
};

/// Replaces the plot's curves.
void SetCurves(CxPlot& plot, const std::vector<Curve>& curves);

}  // namespace lsaforms

/// The lightning options form (APPS/LSA/LSA_OPTIONS.DFE), modal, over the parameters of `model`
/// with the library at `libraryPath`: the model, steps, levels and data set with the striking
/// distance and crest-current plots. OK writes the limited parameters into the model and forgets
/// the published results; 1 then. Cancel leaves the model and `lsa`'s parameters as they were (the
/// tables loaded meanwhile stay); 0 then, or when the form does not load.
int EditLsaOptions(CLsa& lsa, M139Data& model, const std::string& libraryPath);

/// The map form (APPS/LSA/LSA_MAP.DFE), modal: three pages that explain the analysis, one shown at a
/// time by its radio button.
void ShowLsaMapForm(void* owner);

/// Which of the results' elements a report covers: those whose position in the case's element
/// list is among `selectedPositions`; all of them when that leaves none.
std::vector<int> LsaReportSelection(const LsaResults& results, const std::vector<int>& selectedPositions);

/// A report's title: the titles of the layers whose collected elements are all covered ("All
/// Structures" when that is every layer that has some, with " + Misc. Components" when another
/// layer is covered in part); with no layer covered whole, the NAME of a single covered element,
/// else "...Enter Title...".
std::string LsaReportTitle(const LsaResults& results, const std::vector<int>& selection,
                           const std::function<std::string(int)>& layerTitle);

/// The strike table (APPS/LSA/LSA_REP1.DFE) or plot (APPS/LSA/LSA_REP2.DFE) of the published
/// results over the selected elements, modal. 0 after its message when there are no results or no
/// elements.
enum class LsaReport { StrikeTable, StrikePlot };
int ShowLsaReport(LsaReport report, const std::vector<int>& selectedPositions,
                  const std::function<std::string(int)>& layerTitle);

/// The shielding-angle options (APPS/LSA/SHLDANG_OPTIONS.DFE), modeless and one at a time: the four
/// angles in degrees and whether they vary with height. Apply takes the angles and runs the method
/// on the user-interface thread over what `elements` answers, then calls `changed`. Asked again
/// while open, the form stays as it is and serves the new hooks.
struct ShieldingOptionsHooks {
    std::function<std::vector<Electrode*>()> elements;
    std::function<void()> changed;
};
void ShowShieldingOptions(CShieldingAngle& method, ShieldingOptionsHooks hooks);
/// The open shielding options form, or null.
CxDialog* OpenShieldingOptions();
