#pragma once

#include <memory>
#include <string>
#include <vector>

class CxDialog;
class CxPlot;

namespace soilforms {

/// Loads a soil form of the installation's "APPS/SOIL" folder (any letter case) with the soil
/// object as owner, the program name in its footer and the help topic "Soil Model"; nullptr when it
/// cannot be loaded (the form engine has said why).
std::unique_ptr<CxDialog> LoadSoilForm(const char* fileName, void* owner);

/// Writes text item `position` and repaints it; nothing when the form has no such item.
void SetText(CxDialog& form, int position, const std::string& text);
/// The text of text item `position`, empty when there is none.
std::string GetText(const CxDialog& form, int position);
/// The text of edit item `position` read as a number ('.' decimal point; 0 when it is none).
double EditNumber(const CxDialog& form, int position);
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

/// Prints a text listing through the printer the user chooses: the title, the heading lines on
/// every page, then the lines. False when cancelled or failed.
bool PrintListing(const std::string& title, const std::vector<std::string>& headings,
                  const std::vector<std::string>& lines);

/// "feet" or "meters" by the length units in use.
const char* LengthUnitWord();
/// Metres to the length unit in use (feet or metres).
double LengthUnitFactor();

}  // namespace soilforms
