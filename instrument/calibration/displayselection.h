#pragma once

#include <array>
#include <string>

#include "instrument/calibration/caseplot.h"

class KyrDaq;

/// The rules of the display selector, free of any window: the zoom table, the channel boxes and
/// how they map to a case view's settings. The dialog only moves values between its controls and
/// a DisplaySelection.
namespace display_selection {

/// The zoom factors the sliders step through.
inline constexpr std::array<double, 13> kZoomFactors = {1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

/// The first table position whose factor is at least `zoom`; the last when it is larger than all.
int ZoomToSliderPos(double zoom);
/// The slider's text: "%.1f" of its factor.
std::string ZoomText(int position);

/// Channel boxes in the order 1-Y, 2-Y, 3-Y, 1-B, 2-B, 3-B, Injected Current, CT Current.
enum Box { k1Y, k2Y, k3Y, k1B, k2B, k3B, kInjected, kCt, kBoxCount };

struct ChannelBoxes {
    std::array<int, kBoxCount> ticked{};
    std::array<int, kBoxCount> enabled{};
};

/// The channel of the CT Current box for a unit model: 8 for 2000 and 2001, 7 for 3001 and 4001,
/// -1 (no channel) otherwise.
int CtChannelOfUnit(int unitModel);

/// The boxes of a view's selection, enabled and cleared by the probes in use of the acquisition
/// (`daq` none: every box enabled).
ChannelBoxes BoxesFromSelection(const CasePlotSettings& settings, const KyrDaq* daq);
/// The user ticked or cleared `box`: a ticked voltage box clears both current boxes, a ticked
/// current box clears the six voltage boxes.
void ToggleBox(ChannelBoxes& boxes, Box box, bool ticked);
/// "Yellow" (`blue` false) or "Blue": clears that colour's boxes when any is ticked, otherwise
/// ticks those whose probe is in use and clears the current boxes (nothing without a view).
void ToggleColour(ChannelBoxes& boxes, bool blue, const KyrDaq* daq);
/// The view's selection rebuilt from the boxes in channel order.
void ApplyChannelSelection(const ChannelBoxes& boxes, CasePlotSettings& settings, int unitModel);

/// The selector's caption for a view: " name1 name2 Window", each name left out when it is "NONE".
std::string Caption(const CasePlotSettings& settings);

/// The next case view for "Next Window": -1 without views, the first when `current` is not one of
/// them, else the one after it, wrapping.
int NextView(int current, int viewCount);

}  // namespace display_selection
