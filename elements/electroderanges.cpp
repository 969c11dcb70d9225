// What an element made from outside values must satisfy before it joins the model.

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "common/cformat.h"
#include "elements/electrode.h"

namespace {

/// "beyond the model's" extent, for the texts of RangeFault.
std::string Beyond(const char* what, double value) {
    // A NaN arrives here because Inside() turns it down, and it gets its own wording since it lies
    // beyond no limit.
    if (std::isnan(value))
        return common::CFormat("has %s that is not a number", what);
    return common::CFormat("reaches %s = %g m, beyond the model's +-%g m", what, value,
                           Electrode::kCoordinateLimit);
}

// Both limits belong to the range. A NaN fails both comparisons and so counts as outside.
bool Inside(double value) {
    return value >= -Electrode::kCoordinateLimit && value <= Electrode::kCoordinateLimit;
}

}  // namespace

std::string Electrode::RangeFault() {
    // The class's own fault comes first and is passed on unchanged; an empty text means no fault
    // and lets the checks below run.
    if (std::string fault = ClassValueFault(); !fault.empty())
        return fault;
    if (!Inside(dGroundLevel))
        return std::isnan(dGroundLevel)
                   ? "has a ground level that is not a number"
                   : common::CFormat("has a ground level of %g m, beyond the model's +-%g m", dGroundLevel,
                                     kCoordinateLimit);
    // The box starts inside out, so one that GetExtent leaves untouched can be told from a real
    // extent.
    constexpr double kUnset = std::numeric_limits<double>::infinity();
    Point3D minimum(kUnset, kUnset, kUnset);
    Point3D maximum(-kUnset, -kUnset, -kUnset);
    GetExtent(minimum, maximum);
    // A class without an extent leaves the box empty: nothing to hold.
    if (minimum.x == kUnset && maximum.x == -kUnset)
        return {};
    const double low[] = {minimum.x, minimum.y, minimum.z};
    const double high[] = {maximum.x, maximum.y, maximum.z};
    const char* const axes[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        if (!Inside(low[k]))
            return Beyond(axes[k], low[k]);
        if (!Inside(high[k]))
            return Beyond(axes[k], high[k]);
    }
    return {};
}

std::string Electrode::ClassValueFault() {
    return {};
}

std::string Electrode::GeographicFault(double latitude, double longitude) {
    // The negated test also catches NaN, which a plain "greater than" would let through.
    if (!(std::fabs(latitude) <= std::numbers::pi / 2))
        return common::CFormat("has a latitude of %g radians, beyond the poles", latitude);
    // A whole turn either way is accepted, so longitudes counted from -pi to pi and from 0 to 2 pi
    // both pass.
    if (!(std::fabs(longitude) <= 2 * std::numbers::pi))
        return common::CFormat("has a longitude of %g radians, beyond a whole turn", longitude);
    return {};
}

// Zero passes here, while SizeFault refuses it; negative values and NaN still go on to SizeFault.
std::string Electrode::SpanFault(const char* what, double metres) {
    return metres == 0.0 ? std::string() : SizeFault(what, metres);
}

std::string Electrode::SizeFault(const char* what, double metres) {
    // The model runs from -limit to +limit, so the longest size along an axis is twice the limit.
    if (metres > 0.0 && metres <= 2.0 * kCoordinateLimit)
        return {};
    return common::CFormat("has a %s of %g m, which must be positive and within the model's %g m", what,
                           metres, 2.0 * kCoordinateLimit);
}
