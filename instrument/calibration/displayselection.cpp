/*
 * Translates between a case view's stored channel list and the selector's tick boxes, and keeps
 * the boxes consistent while the user clicks. BoxesFromSelection turns the list into ticks,
 * ToggleBox and ToggleColour change them, and ApplyChannelSelection writes them back as a list
 * without gaps. The functions keep no state between calls; they work on their arguments, apart
 * from the quantity name table that Caption reads.
 */
#include "instrument/calibration/displayselection.h"

#include <algorithm>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "instrument/kyrdaq.h"

namespace display_selection {

namespace {

std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// An index outside the flag table counts as unused, so a channel of -1 can be passed without a
// check.
bool ProbeUsed(const KyrDaq& daq, int channel) {
    return channel >= 0 && channel < static_cast<int>(daq.PROBE_USED_FLAG.size()) &&
           daq.PROBE_USED_FLAG[At(channel)] != 0;
}

}  // namespace

int ZoomToSliderPos(double zoom) {
    // Relies on the table being in ascending order: a zoom of 5 passes 1 to 4 and stops at 6,
    // position 5.
    for (std::size_t i = 0; i < kZoomFactors.size(); ++i)
        if (kZoomFactors[i] >= zoom)
            return static_cast<int>(i);
    return static_cast<int>(kZoomFactors.size()) - 1;
}

std::string ZoomText(int position) {
    const int p = std::clamp(position, 0, static_cast<int>(kZoomFactors.size()) - 1);
    return common::CFormat("%.1f", kZoomFactors[At(p)]);
}

int CtChannelOfUnit(int unitModel) {
    if (unitModel == 2000 || unitModel == 2001)
        return 8;
    if (unitModel == 3001 || unitModel == 4001)
        return 7;
    return -1;
}

ChannelBoxes BoxesFromSelection(const CasePlotSettings& settings, const KyrDaq* daq) {
    ChannelBoxes boxes;
    boxes.enabled.fill(1);
    const int n = std::clamp(settings.nSelChannels, 0, CasePlotSettings::kMaxChannels);
    for (int i = 0; i < n; ++i) {
        const int c = settings.vSelChannels[At(i)];
        if (c >= 0 && c <= 5)
            boxes.ticked[At(c)] = 1;
        else if (c == 6)
            boxes.ticked[kInjected] = 1;
        else if (c == 7 || c == 8)
            boxes.ticked[kCt] = 1;
    }
    if (!daq)
        return boxes;
    auto enable = [&](int box, bool on) {
        boxes.enabled[At(box)] = on;
        if (!on)
            boxes.ticked[At(box)] = 0;
    };
    for (int c = 0; c < 6; ++c)
        enable(c, ProbeUsed(*daq, c));
    if (daq->iCurrentChannel >= 0)
        enable(kInjected, ProbeUsed(*daq, daq->iCurrentChannel));
    enable(kCt, daq->iCtChannel >= 0 && ProbeUsed(*daq, daq->iCtChannel));
    return boxes;
}

void ToggleBox(ChannelBoxes& boxes, Box box, bool ticked) {
    boxes.ticked[At(box)] = ticked;
    if (!ticked)
        return;
    // The two current boxes leave each other alone, so both can be ticked at the same time.
    if (box <= k3B) {
        boxes.ticked[kInjected] = 0;
        boxes.ticked[kCt] = 0;
    } else {
        for (int c = k1Y; c <= k3B; ++c)
            boxes.ticked[At(c)] = 0;
    }
}

void ToggleColour(ChannelBoxes& boxes, bool blue, const KyrDaq* daq) {
    // Each colour is three consecutive boxes: 0 to 2 for yellow, 3 to 5 for blue.
    const int first = blue ? k1B : k1Y;
    const bool any = boxes.ticked[At(first)] || boxes.ticked[At(first + 1)] || boxes.ticked[At(first + 2)];
    if (any) {
        for (int c = first; c < first + 3; ++c)
            boxes.ticked[At(c)] = 0;
        return;
    }
    if (!daq)
        return;
    for (int c = first; c < first + 3; ++c)
        if (ProbeUsed(*daq, c))
            boxes.ticked[At(c)] = 1;
    boxes.ticked[kInjected] = 0;
    boxes.ticked[kCt] = 0;
}

void ApplyChannelSelection(const ChannelBoxes& boxes, CasePlotSettings& settings, int unitModel) {
    int n = 0;
    // Box numbers 0 to 6 double as channel numbers, so only CT needs the model. Ticks on 1-Y, 3-Y
    // and CT with model 3001 give channels 0, 2, 7 and a count of 3.
    for (int c = k1Y; c <= kInjected; ++c)
        if (boxes.ticked[At(c)])
            settings.vSelChannels[At(n++)] = c;
    const int ct = CtChannelOfUnit(unitModel);
    if (boxes.ticked[kCt] && ct >= 0)
        settings.vSelChannels[At(n++)] = ct;
    settings.nSelChannels = n;
}

std::string Caption(const CasePlotSettings& settings) {
    // The last quantity is the one without a name, so only indexes below it add text.
    const int none = g_PlotQuantityCount - 1;
    auto name = [&](int q) {
        return q >= 0 && q < none && At(q) < g_PlotQuantityNames.size() ? " " + g_PlotQuantityNames[At(q)]
                                                                        : std::string();
    };
    return name(settings.iQuantity1) + name(settings.iQuantity2) + " Window";
}

int NextView(int current, int viewCount) {
    if (viewCount <= 0)
        return -1;
    if (current < 0 || current >= viewCount)
        return 0;
    return (current + 1) % viewCount;
}

}  // namespace display_selection
