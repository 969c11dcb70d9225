#pragma once

// A ground model for element tests: a layer table, a current layer, an optional solver, an
// element list and a list of snap points that stands for the model's snap searches.

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elements/editorswitches.h"
#include "elements/electrode.h"
#include "elements/elementhost.h"
#include "elements/groundlayer.h"
#include "geometry/point3d.h"
#include "solver/m139slvr.h"

namespace elementtest {

class TestHost final : public ElementHost {
public:
    /// Snap distance of the stand-in searches, metres (the ground model's line and vertex tolerance).
    static constexpr double kSnapTolerance = 0.3048;

    M139Slvr* GetSolver() override { return solver.get(); }
    int GetCurrentLayer() const override { return currentLayer; }
    const GroundLayer* GetGroundLayer(int layer) const override {
        return layer >= 0 && layer < kGroundLayerCount ? &layers[static_cast<std::size_t>(layer)] : nullptr;
    }
    /// The nearest snap point within the tolerance while line or vertex snap is on.
    int FindNearestElementPoint(const Point3D& cursor, Point3D& result) override {
        return Nearest(cursor, result) < kSnapTolerance && (g_LineSnap || g_VertexSnap);
    }
    /// The nearest snap point to the segment's free end within the tolerance while line snap is on.
    int GetPousTisKathetou(const Point3D&, const Point3D& b, Point3D& result) override {
        ++perpendicularSearches;
        return Nearest(b, result) < kSnapTolerance && g_LineSnap;
    }
    std::string GetLayerTitle(int layer) const override {
        const GroundLayer* record = GetGroundLayer(layer);
        return record ? record->sTitle : layers[0].sTitle;
    }
    bool SelectLayer(int&, std::string&) override { return false; }
    int FindConductorConnection(double, const Point3D&, const Point3D&, Point3D&, Point3D&) override {
        return 0;
    }
    int RegisterConductorEndPoints(int, Point3D&, Point3D&) override { return 0; }
    int GetElementCount() const override { return static_cast<int>(elements.size()); }
    Electrode* GetElementAt(int index) override {
        return index >= 0 && index < GetElementCount() ? elements[static_cast<std::size_t>(index)].get()
                                                       : nullptr;
    }

    std::array<GroundLayer, kGroundLayerCount> layers{};
    int currentLayer = 0;
    std::unique_ptr<M139Slvr> solver;
    std::vector<std::unique_ptr<Electrode>> elements;
    std::vector<Point3D> snapPoints;
    int perpendicularSearches = 0;

private:
    double Nearest(const Point3D& p, Point3D& result) const {
        double best = std::numeric_limits<double>::infinity();
        for (const Point3D& q : snapPoints) {
            if (p.Distance(q) < best) {
                best = p.Distance(q);
                result = q;
            }
        }
        return best;
    }
};

}  // namespace elementtest
