// The earth current through a frame in the soil: Ohm's law on a grid of cells, the field across
// each cell taken from two earth potentials a short step apart along the frame's normal.

#include "solver/frameearthcurrent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/groundsolution.h"

namespace {

using Complex = std::complex<double>;

bool Fail(std::string* failure, const char* text) {
    if (failure != nullptr)
        *failure = text;
    return false;
}

}  // namespace

// Sums thicknesses downward to the first bottom strictly deeper than the point, so a point on a
// boundary belongs to the layer below: thicknesses 2 and 5 with z = -2 give layer 1. The last
// layer's thickness is not read; an empty list gives -1.
int SoilLayerAt(const std::vector<SoilLayer>& layers, double z) {
    const int count = static_cast<int>(layers.size());
    double bottom = 0.0;
    for (int k = 0; k + 1 < count; ++k) {
        bottom += layers[static_cast<std::size_t>(k)].dThickness;
        if (bottom > -z)
            return k;
    }
    return count - 1;
}

std::optional<Complex> FrameEarthCurrent(const EarthPotentialAt& earth, const EarthCurrentFrame& f,
                                         const std::vector<SoilLayer>& layers, std::string* failure,
                                         std::vector<FrameSamplePair>* samples) {
    if (layers.empty())
        return Fail(failure, "No soil model"), std::nullopt;
    const Point3D& c1 = f.corner1;
    const Point3D c2 = f.horizontal ? Point3D(f.corner2.x, f.corner2.y, c1.z) : f.corner2;
    // Depth runs evenly between the corners, so equal layers at both mean one resistivity for the
    // whole frame.
    const int layer = SoilLayerAt(layers, c1.z);
    if (layer != SoilLayerAt(layers, c2.z))
        return Fail(failure, "The frame must lie inside one soil layer"), std::nullopt;
    // The corner order sets the sign of the current: a vertical frame 4 m along x and going 2 m
    // deeper has u x v = (0, 8, 0), a normal along +y.
    const Point3D u = f.horizontal ? Point3D(c2.x - c1.x, 0, 0) : Point3D(c2.x - c1.x, c2.y - c1.y, 0);
    const Point3D v = f.horizontal ? Point3D(0, c2.y - c1.y, 0) : Point3D(0, 0, c2.z - c1.z);
    Point3D normal = u.Cross(v);
    normal.Normalize();
    const double d = f.sampleSpacing;
    const Point3D n = normal * d;
    const double lu = u.Norm(), lv = v.Norm();
    const double longer = std::max(lu, lv);
    // No cell count asks for one cell; a negative one for none.
    if (!(longer > 0.0) || f.cells < 0 || !(d > 0.0))
        return Fail(failure, "The frame has no cells"), std::nullopt;
    // The shorter side gets the nearest whole count, at least one: 8 m by 3.3 m with 16 cells has
    // h = 0.5 and 16 by 7 cells. An infinite h makes both quotients 0, hence a single cell.
    const double h = f.cells == 0 ? std::numeric_limits<double>::infinity() : longer / f.cells;
    const int m = std::max(1, static_cast<int>(lu / h + 0.5)),
              nCells = std::max(1, static_cast<int>(lv / h + 0.5));
    const Point3D su = u * (1.0 / m), sv = v * (1.0 / nCells);
    // The centre of the first cell, half a step back, so that each pair straddles the frame.
    Point3D first = c1 + (su + sv - n) * 0.5;
    if (f.horizontal) {
        // Both points of a pair stay in the frame's layer: move them off a boundary nearer than d/2.
        double q = std::numeric_limits<double>::infinity(), depth = 0.0;
        for (std::size_t k = 0; k + 1 < layers.size(); ++k) {
            depth += layers[k].dThickness;
            if (std::fabs(depth + c1.z) < std::fabs(q))
                q = depth + c1.z;
        }
        // q is the frame's height above the nearest boundary. With d = 0.6, a boundary 2 m deep
        // and z = -1.8, q is 0.2 and the pair rises 0.1, its lower point landing at -2.0. At q = 0
        // it moves down, since SoilLayerAt puts the frame in the lower layer.
        if (q > 0.0 && q < d / 2)
            first.z += d / 2 - q;
        else if (q > -d / 2 && q <= 0.0)
            first.z -= d / 2 + q;
    }
    if (samples != nullptr) {
        samples->clear();
        samples->reserve(static_cast<std::size_t>(m) * static_cast<std::size_t>(nCells));
    }
    Complex sum;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < nCells; ++j) {
            const Point3D a = first + su * i + sv * j;
            Complex va, vb;
            if (!earth(a, va) || !earth(a + n, vb)) {
                if (samples != nullptr)
                    samples->clear();
                return Fail(failure, "The earth current was not computed"), std::nullopt;
            }
            if (samples != nullptr)
                samples->push_back({a, a + n});
            sum += va - vb;
        }
    // Equal cells let the summed drops be scaled once: a drop of 6 V with d = 0.6, rho = 100 and a
    // cell of 0.25 m2 adds 0.025 A.
    const double rho = layers[static_cast<std::size_t>(layer)].dResistivity;
    return sum * (lu / m) * (lv / nCells) / (d * rho);
}

double EarthCurrentFrameArea(const EarthCurrentFrame& f) {
    const Point3D& a = f.corner1;
    const Point3D& b = f.corner2;
    if (f.horizontal)
        return (b.x - a.x) * (b.y - a.y);
    return std::hypot(b.x - a.x, b.y - a.y) * std::fabs(b.z - a.z);
}

FrameCurrentResult ComputeFrameCurrent(const EarthPotentialAt& earth, const FrameCurrentRequest& request) {
    FrameCurrentResult result;
    auto current = FrameEarthCurrent(earth, request.frame, request.layers, &result.failure,
                                     request.keepSamples ? &result.samples : nullptr);
    if (current && request.density) {
        // A horizontal frame's area changes sign with its normal, so its density counts upwards
        // whatever the corner order.
        const double area = EarthCurrentFrameArea(request.frame);
        if (area == 0.0) {
            result.failure = "The frame has no area";
            result.samples.clear();
            return result;
        }
        *current /= area;
    }
    result.current = current;
    return result;
}

// The returned function keeps a reference to the solution and the bare stop pointer, so both must
// outlive it. The flag is polled before each potential, which lets a long grid end early.
EarthPotentialAt SolvedEarthPotential(const GroundSolution& solution, const std::atomic<int>* stop) {
    return [&solution, stop](const Point3D& p, Complex& v) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed) != 0)
            return false;
        v = solution.EarthVoltage(p);
        return true;
    };
}
