#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/printing.h"

class CSoil;
class CxDialog;
class CxPlot;

namespace soilforms {

/// The refusal of the soil forms while the soil object's worker runs.
inline constexpr const char* kBusyMessage = "Computations In Progress...";
/// The refusal of a plot mode that needs the fitted soil model.
inline constexpr const char* kPlotNotReady =
    "Plot Option Available Only After\r\nSoil Model has Been Computed";

/// Loads a soil form of the installation's "APPS/SOIL" folder (any letter case) with the soil
/// object as owner, the program name in its footer and the help topic "Soil Model"; nullptr when it
/// cannot be loaded (the form engine has said why).
std::unique_ptr<CxDialog> LoadSoilForm(const char* fileName, void* owner);

/// Text items 0 and 1 of the manual soil forms: the owning case's title and the owner's label
/// (the soil object of a case has no label of its own: that one stays empty).
void ShowCaseHeader(CxDialog& form, const CSoil& soil);

/// True, after kBusyMessage, while the soil object's worker runs: the diagnostics
/// of the manual soil forms share the private solver with it and wait for it to end.
bool RefuseWhileBusy(const CSoil& soil);

/// Writes text item `position` and repaints it; nothing when the form has no such item.
void SetText(CxDialog& form, int position, const std::string& text);
/// The text of text item `position`, empty when there is none.
std::string GetText(const CxDialog& form, int position);
/// The number edit item `position` holds as typed (forms::TypedNumber); `otherwise` when it holds
/// none (a Cancel that reads the form keeps the value it had).
double EditNumber(const CxDialog& form, int position, double otherwise = 0.0);
/// The whole part of the number edit item `position` holds; `otherwise` when it holds none.
int EditCount(const CxDialog& form, int position, int otherwise);
/// The complex-image controls in edit items `images`, `samples` and `range` as number fields of
/// the form, held to the ranges the images are fitted in.
void ExpectControlNumbers(CxDialog& form, int images, int samples, int range);
void SetEdit(CxDialog& form, int position, const std::string& text);
/// Checks or clears button `position`.
void SetCheck(CxDialog& form, int position, int checked);
int GetCheck(const CxDialog& form, int position);

/// One curve of a plot: its points, marker kind (0 a connected line), point flags and highlight.
struct CurveData {
    std::string name;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<int> flags;
    int markerType = 0;
    int highlightedPoint = -1;
    /// Pixels; -1 dotted, -2 dashed.
    int lineWidth = 2;
};

/// Replaces the plot's curves and repaints it.
void SetCurves(CxPlot& plot, const std::vector<CurveData>& curves);

/// Plot modes 2 and 3 of the soil forms: the objective as each layer resistivity (mode 2) or layer
/// height (mode 3) of the fitted state moves over ± `halfRange`, 50 samples each, one curve per
/// component. False when a scan failed: the plot keeps its picture.
bool DrawObjectiveScans(CSoil& soil, CxPlot& plot, int mode, double halfRange);

/// The case's soil layers and complex-image controls into the soil object's private solver model,
/// for the diagnostics of the case's soil.
void LoadCaseSoilIntoTrialModel(CSoil& soil);

/// The pages of a text listing in a fixed-pitch font: the title and the heading lines on every
/// page, then as many lines as the page holds.
platform::Printing::PagePainter ListingPainter(const std::string& title,
                                               const std::vector<std::string>& headings,
                                               const std::vector<std::string>& lines);
/// Prints a text listing through the printer the user chooses. False when cancelled or failed.
bool PrintListing(const std::string& title, const std::vector<std::string>& headings,
                  const std::vector<std::string>& lines);

/// "feet" or "meters" by the length units in use.
const char* LengthUnitWord();
/// Metres to the length unit in use (feet or metres).
double LengthUnitFactor();

}  // namespace soilforms
