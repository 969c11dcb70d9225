#include "instrument/casesetup.h"

#include "common/appdefaults.h"

CaseSetup::CaseSetup() {
    PROBE_USED_FLAG.fill(1);
    CHAN_SUB_MULTIPLIER.fill(1.0);
    CHAN_SUB_CAL_MULT.fill(1.0);
    PrepareDefaultViews(g_PlotQuantityCount - 1);
}

void CaseSetup::PrepareDefaultViews(int noneQuantity) {
    for (int v = 0; v < 4; ++v) {
        CaseViewAttributes& view = views[static_cast<std::size_t>(v)];
        view = CaseViewAttributes{};
        view.channelCount = 1;
        view.channels[0] = v;
        view.firstQuantity = noneQuantity;
        view.secondQuantity = noneQuantity;
        view.firstQuantityMode = 1;
        view.viewFlag2 = 1;
        view.zoom = 1.0;
    }
}
