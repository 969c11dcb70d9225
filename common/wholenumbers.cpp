#include "common/wholenumbers.h"

#include <cmath>

namespace common {

std::optional<int> WholeNumber(double value, int lowest, int highest) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Compared as doubles before the cast: every int is exact in a double, so a rounded value
    // inside the bounds converts without overflow.
    const double rounded = std::round(value);
    if (rounded < static_cast<double>(lowest) || rounded > static_cast<double>(highest))
        return std::nullopt;
    return static_cast<int>(rounded);
}

namespace {

/// A whole double held to [lowest, highest], compared as a double before the cast.
int HeldWhole(double whole, int lowest, int highest) {
    if (whole <= static_cast<double>(lowest))
        return lowest;
    if (whole >= static_cast<double>(highest))
        return highest;
    return static_cast<int>(whole);
}

}  // namespace

int ClampedWholeNumber(double value, int lowest, int highest, int fallback) {
    return std::isnan(value) ? fallback : HeldWhole(std::round(value), lowest, highest);
}

int TruncatedWholeNumber(double value, int lowest, int highest, int fallback) {
    return std::isnan(value) ? fallback : HeldWhole(std::trunc(value), lowest, highest);
}

std::optional<std::size_t> WholeCount(double value, std::size_t most) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::round(value);
    if (rounded < 0.0 || rounded > static_cast<double>(most))
        return std::nullopt;
    return static_cast<std::size_t>(rounded);
}

std::size_t ClampedCount(double value, std::size_t most) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded <= 0.0)
        return 0;
    // Doubles at or beyond 2^53 hold no count of a list in memory; compared as doubles first.
    if (rounded >= static_cast<double>(most))
        return most;
    return static_cast<std::size_t>(rounded);
}

std::uint32_t ColourValue(double value, std::uint32_t fallback) {
    if (std::isnan(value))
        return fallback;
    constexpr double kLargest = 4294967295.0;
    const double rounded = std::round(value);
    if (rounded <= 0.0)
        return 0;
    if (rounded >= kLargest)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(rounded);
}

}  // namespace common
