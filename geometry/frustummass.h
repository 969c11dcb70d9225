#pragma once

#include <optional>

/// Mass properties of a solid right circular frustum of uniform density: bottom radius R at height
/// 0, top radius r at height h (a cylinder when R = r, a cone when one of them is 0).
struct FrustumMassProperties {
    double centroidHeight = 0.0;     ///< above the bottom face
    double axialInertia = 0.0;       ///< about the axis of the solid
    double transverseInertia = 0.0;  ///< about a horizontal axis through the centroid
};

/// Slice counts the numerical transverse integration accepts.
inline constexpr int kMinInertiaSlices = 1;
inline constexpr int kMaxInertiaSlices = 10000;

/// The properties of mass `mass`. Cylinders and cones use their closed forms; other frustums
/// integrate the transverse moment over `slices` horizontal discs. Empty where they are undefined:
/// a height or radius that is negative or not finite, a zero height, R = r = 0, or a slice count
/// outside kMinInertiaSlices..kMaxInertiaSlices when the integration is needed.
std::optional<FrustumMassProperties> ComputeFrustumMassProperties(double bottomRadius, double topRadius,
                                                                  double height, double mass, int slices);
