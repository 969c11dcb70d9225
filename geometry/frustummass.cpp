#include "geometry/frustummass.h"

#include <cmath>

std::optional<FrustumMassProperties> ComputeFrustumMassProperties(double bottomRadius, double topRadius,
                                                                  double height, double mass, int slices) {
    const double R = bottomRadius;
    const double r = topRadius;
    const double h = height;
    if (!std::isfinite(R) || !std::isfinite(r) || !std::isfinite(h) || !std::isfinite(mass) || R < 0 ||
        r < 0 || !(h > 0) || R + r == 0)
        return std::nullopt;
    const double e = R * R;
    const double d = r * r;
    const double D = r * R + e + d;
    FrustumMassProperties p;
    p.centroidHeight = (2 * r * R + e + 3 * d) * (h / 4) / D;
    p.axialInertia = (R * R * R * r + e * e + d * e + R * r * r * r + d * d) * 0.3 * mass / D;
    const double t = (R + r) * 1e-4;
    if (R < t) {
        p.transverseInertia = mass * (3 * h * h + 12 * d) / 80;
    } else if (r < t) {
        p.transverseInertia = mass * (3 * h * h + 12 * e) / 80;
    } else if (std::fabs(R - r) < t) {
        p.transverseInertia = mass * (h * h + 3 * e) / 12;
    } else {
        if (slices < kMinInertiaSlices || slices > kMaxInertiaSlices)
            return std::nullopt;
        // Each slice is a thin disc: its own transverse moment (w^2 / 4 per unit area weight) plus
        // its offset from the centroid, weighted by its area w (the radius squared).
        const double u = h / slices;
        double S = 0;
        double W = 0;
        for (int i = 0; i < slices; ++i) {
            const double v = (i + 0.5) * u;
            const double radius = (r - R) / h * v + R;
            const double w = radius * radius;
            S += w * (v - p.centroidHeight) * (v - p.centroidHeight) + w * w / 4;
            W += w;
        }
        p.transverseInertia = mass * u * u / 12 + mass * S / W;
    }
    return p;
}
