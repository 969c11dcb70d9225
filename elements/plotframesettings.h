#pragma once

#include <string>

class CxDialog;
class ElementHost;

// What the plot frames share about their settings: the grid resolutions they take, the step
// voltage they map, and the number fields of their properties forms.

/// The grid resolutions a frame computes with: fewer than two points a side gives no grid, and
/// more than 512 a grid too large to hold (a stored value beyond them is held to them).
inline constexpr int kFewestGridPoints = 2;
inline constexpr int kMostGridPoints = 512;

/// The step voltage the frames map (VoltageGridRequest::stepMethod 0): the larger of the two
/// centred differences over the step distance, along x and y or along the diagonals. The
/// ground-file tool's MAX_STEP is the same, so that its figure and a frame's map agree; the other
/// forms are for the developer layout only.
inline constexpr int kFrameStepMethod = 0;
/// The step distance of a new frame, round in the units lengths are shown in: 1 m with metric
/// units (also the tool's, which works in metres), 3 ft with English ones.
inline constexpr double kMetricStepDistance = 1.0;
inline constexpr double kEnglishStepDistanceFeet = 3.0;
/// The step distance of a new frame or profile line under the units shown now, in feet as they
/// store it.
double NewFrameStepDistanceFeet();

/// The names the forms' refusals give the two fields.
inline constexpr char kGridResolutionField[] = "Grid resolution";
inline constexpr char kStepDistanceField[] = "Step distance";

/// Makes the form's grid resolution box a whole number from 2 to 512 and its step distance box a
/// length above 0 (a step of 0 gives step voltages of 0, which every design would pass).
void ExpectMapNumbers(CxDialog& form, int resolutionBox, int stepDistanceBox);

/// The model's permissible touch and step voltages as a frame's form shows them:
/// "Vperm: touch 755.4 V, step 2495.3 V"; empty without a model.
std::string PermissibleVoltagesText(const ElementHost* host);
/// Shows PermissibleVoltagesText in text box `limitsText` of a frame's form and gives `button` the
/// Safety Criteria form of the model, after which the text follows the new settings.
void OfferSafetyCriteria(CxDialog& form, ElementHost* host, int button, int limitsText);
