/*
 * Marks a range of the strike records with crosses; `counts` holds running offsets into `records`,
 * one more than there are steps, and a step outside -1 to steps - 1 draws nothing.
 */
#include "editor/strikedrawing.h"

#include <algorithm>

#include "ground/lsaresults.h"
#include "platform/api/dc.h"
#include "render/markers.h"
#include "render/viewtransform.h"

namespace editor {

void DrawLsaStrikes(platform::Dc& dc, const ViewTransform& view, const LsaResults& results, int step) {
    const int steps = static_cast<int>(results.counts.size()) - 1;
    if (steps <= 0 || step >= steps || step < -1)
        return;
    const int first = results.counts[static_cast<std::size_t>(step < 0 ? 0 : step)];
    // With counts {0, 3, 7}, step 1 draws records 3 to 6 and step -1 draws 0 to 6; the minimum
    // keeps the loop inside `records`.
    const int last = std::min(results.counts[static_cast<std::size_t>(step < 0 ? steps : step + 1)],
                              static_cast<int>(results.records.size()));
    const platform::Pen previous = dc.SelectPen({platform::PenStyle::Solid, 1, platform::Rgb(255, 0, 0)});
    for (int k = first; k < last; ++k) {
        double x = 0, y = 0;
        view.Project(results.records[static_cast<std::size_t>(k)].strike, x, y);
        DrawXMarker(dc, view, x, y, 2);
    }
    dc.SelectPen(previous);
}

}  // namespace editor
