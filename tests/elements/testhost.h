#pragma once

// A ground model for element tests: a layer table, a current layer, an optional solver and
// solution, an element list, a list of snap points that stands for the model's snap searches, the crossing
// searches over the element list, soil layers and scripted answers of the layer picker and the
// single-element computations.

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementhost.h"
#include "elements/groundlayer.h"
#include "geometry/point3d.h"
#include "geometry/segmentgeometry.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "solver/soillayer.h"

namespace elementtest {

class TestHost final : public ElementHost {
public:
    /// Snap distance of the stand-in searches, metres (the ground model's line and vertex tolerance).
    static constexpr double kSnapTolerance = 0.3048;

    M139Slvr* GetSolver() override { return solver.get(); }
    std::shared_ptr<const GroundSolution> Solution() const override { return solution; }
    /// The permissible voltage the plot headings show: `permissible` for every quantity.
    PermissibleVoltage GetPermissibleVoltage(int) const override { return permissible; }
    PermissibleVoltage permissible;
    std::string GetCaseBasePath() const override { return caseBasePath; }
    void UpdateAllCaseViews() override { ++viewRedraws; }
    int GetCurrentLayer() const override { return currentLayer; }
    const GroundLayer* GetGroundLayer(int layer) const override {
        return layer >= 0 && layer < kGroundLayerCount ? &layers[static_cast<std::size_t>(layer)] : nullptr;
    }
    /// The nearest snap point within the tolerance while line or vertex snap is on.
    int FindNearestElementPoint(const EditorViewState& state, const Point3D& cursor,
                                Point3D& result) override {
        return Nearest(cursor, result) < kSnapTolerance && (state.iLineSnap || state.iVertexSnap);
    }
    /// The nearest snap point to the segment's free end within the tolerance while line snap is on.
    int GetPousTisKathetou(const EditorViewState& state, const Point3D&, const Point3D& b,
                           Point3D& result) override {
        ++perpendicularSearches;
        return Nearest(b, result) < kSnapTolerance && state.iLineSnap;
    }
    int GetElementCount() const override { return static_cast<int>(elements.size()); }
    Electrode* GetElementAt(int index) override {
        return index >= 0 && index < GetElementCount() ? elements[static_cast<std::size_t>(index)].get()
                                                       : nullptr;
    }

    std::string GetLayerTitle(int layer) const override {
        if (layer < 0 || layer >= kGroundLayerCount)
            layer = 0;
        const std::string& title = layers[static_cast<std::size_t>(layer)].sTitle;
        return title.empty() ? common::CFormat("Layer #%d", layer + 1) : title;
    }
    /// Answers with `pickedLayer` (Cancel while it is negative).
    bool SelectLayer(int& layer, std::string& title) override {
        ++layerPickerRuns;
        if (pickedLayer < 0)
            return false;
        layer = pickedLayer;
        title = GetLayerTitle(layer);
        return true;
    }
    /// The crossing search of the ground model over the element list.
    int FindConductorConnection(double position, const Point3D& a, const Point3D& b, Point3D& before,
                                Point3D& after) override {
        if (position < 0)
            return 0;
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        if (std::fabs(dx) < g_GeomTolerance && std::fabs(dy) < g_GeomTolerance)
            return 0;
        const bool alongX = std::fabs(dx) > std::fabs(dy);
        std::vector<Point3D> points;
        for (auto& element : elements)
            element->IntersectLineX(a, b, points);
        int code = 0;
        double below = -std::numeric_limits<double>::infinity();
        double above = std::numeric_limits<double>::infinity();
        for (const Point3D& p : points) {
            const double r = alongX ? (p.x - a.x) / dx : (p.y - a.y) / dy;
            if (r < position && r > below) {
                below = r;
                before = p;
                code |= 1;
            } else if (r >= position && r < above) {
                above = r;
                after = p;
                code |= 2;
            }
        }
        return code;
    }
    /// The end extension of the ground model over the element list.
    int RegisterConductorEndPoints(int which, Point3D& a, Point3D& b) override {
        std::vector<Point3D> points;
        for (auto& element : elements)
            element->IntersectLineY(a, b, points);
        if (points.empty())
            return 0;
        Point3D u = b - a;
        u.Normalize();
        int moved = 0;
        auto nearestBeyond = [&](auto distance, Point3D& end) {
            double best = std::numeric_limits<double>::infinity();
            const Point3D* found = nullptr;
            for (const Point3D& p : points) {
                const double d = distance(p);
                if (d >= -g_GeomTolerance && d < best) {
                    best = d;
                    found = &p;
                }
            }
            if (found) {
                end = *found;
                moved = 1;
            }
        };
        const Point3D oldA = a;
        const Point3D oldB = b;
        if (which != 2)
            nearestBeyond([&](const Point3D& p) { return (oldA - p).Dot(u); }, a);
        if (which != 1)
            nearestBeyond([&](const Point3D& p) { return (p - oldB).Dot(u); }, b);
        return moved;
    }
    const std::vector<SoilLayer>& GetSoilLayers() const override { return soilLayers; }
    int ComputeSingleElementResistance(Electrode&, double& resistance) override {
        if (elementResistance <= 0)
            return 0;
        resistance = elementResistance;
        return 1;
    }
    int ComputeEquivalentRadius(Electrode&, double& radius) override {
        if (equivalentRadius <= 0)
            return 0;
        radius = equivalentRadius;
        return 1;
    }

    std::array<GroundLayer, kGroundLayerCount> layers{};
    int currentLayer = 0;
    std::unique_ptr<M139Slvr> solver;
    /// The model's solution the plot elements compute from and hold their results against.
    std::shared_ptr<const GroundSolution> solution;
    std::vector<std::unique_ptr<Electrode>> elements;
    std::vector<Point3D> snapPoints;
    int perpendicularSearches = 0;
    std::vector<SoilLayer> soilLayers;
    int pickedLayer = -1;
    int layerPickerRuns = 0;
    /// The case's path without extension, and the redraws of its views the elements asked for.
    std::string caseBasePath;
    int viewRedraws = 0;
    /// Answers of the single-element computations; 0 or less fails.
    double elementResistance = 0.0;
    double equivalentRadius = 0.0;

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
