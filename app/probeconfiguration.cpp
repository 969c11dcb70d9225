/*
 * Reduces a ground model to the few plan measurements a drawing needs, and picks a round length
 * for a scale bar. One pass over the elements gathers the extent, meter position and probe
 * centres; the distances between probe pairs follow.
 */
#include "app/probeconfiguration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/functiontables.h"
#include "common/lengthunits.h"
#include "elements/electrode.h"
#include "geometry/point3d.h"
#include "ground/m139data.h"
#include "solver/elementtype.h"

namespace {

bool IsMeasurementProbe(const Electrode& element) {
    // Entries 1 to 7 are the current return and the six voltage probes.
    return std::find(g_ProbeNames.begin() + 1, g_ProbeNames.begin() + 8, element.sGroup) !=
           g_ProbeNames.begin() + 8;
}

}  // namespace

ProbeConfiguration DescribeProbeConfiguration(const M139Data& model) {
    ProbeConfiguration result;
    std::vector<Point3D> probes;
    for (Electrode* element : model.Elements()) {
        Point3D low, high;
        element->GetExtent(low, high);
        const double x = 0.5 * (low.x + high.x) * kFeetPerMetre;
        const double y = 0.5 * (low.y + high.y) * kFeetPerMetre;
        if (!result.hasElements) {
            // Overwrites the whole result, which loses nothing because it happens only for the
            // first element, before a meter position is stored.
            result = {true, low.x, low.y, high.x, high.y};
        } else {
            result.minX = std::min(result.minX, low.x);
            result.minY = std::min(result.minY, low.y);
            result.maxX = std::max(result.maxX, high.x);
            result.maxY = std::max(result.maxY, high.y);
        }
        if (element->iType == ElementType::kMeterPosition) {
            result.hasMeter = true;
            result.meterX = x;
            result.meterY = y;
        } else if (IsMeasurementProbe(*element)) {
            probes.emplace_back(x, y, 0.0);
        }
    }
    // The extent was gathered in metres, unlike the meter and probe centres, so it is converted
    // once here.
    result.minX *= kFeetPerMetre;
    result.minY *= kFeetPerMetre;
    result.maxX *= kFeetPerMetre;
    result.maxY *= kFeetPerMetre;
    double spacing = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < probes.size(); ++i)
        for (std::size_t j = i + 1; j < probes.size(); ++j)
            spacing = std::min(spacing, std::hypot(probes[i].x - probes[j].x, probes[i].y - probes[j].y));
    result.probeSpacing = std::isfinite(spacing) ? spacing : 0.0;
    return result;
}

int ScaleBarFeet(double limit) {
    // Written as a negation so that NaN also gives 1.
    if (!(limit >= 1.0))
        return 1;
    int best = 1;
    // Candidates rise steadily, so the last that fits is the longest: a limit of 37 admits 1, 2,
    // 5, 10 and 20 but not 50, giving 20. The largest candidate, 500000000, still fits a 32-bit
    // int.
    for (int power = 1; power <= 100000000; power *= 10)
        for (int step : {1, 2, 5})
            if (step * power <= limit)
                best = step * power;
    return best;
}
