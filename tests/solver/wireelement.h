#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "geometry/point3d.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "solver/segmentationscope.h"
#include "solver/segmenttable.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/solvertestsupport.h"

namespace solvertest {

/// A test-only conductor element: straight pieces of one diameter, each becoming one segment, in
/// the group and on the layer given. It counts its segmentations and can play the results of the
/// library check. A node interface element is one with type code 0 and a node position.
class WireElement : public SolverElement {
public:
    WireElement(std::string name, std::string group, std::vector<std::pair<Point3D, Point3D>> pieces,
                double diameter = 0.01)
        : name(std::move(name)), group(std::move(group)), pieces(std::move(pieces)), diameter(diameter) {}

    std::string name;
    std::string group;
    std::vector<std::pair<Point3D, Point3D>> pieces;
    double diameter;
    int placement = CCondSeg::kBuried;
    int type = ElementType::kHorizontalConductor;
    int layer = 0;
    int grounding = 1;
    double resistancePerMetre = 1e-4;
    // What the library check answers.
    int checkResult = 1;
    int removeFlag = 0;
    std::string missingConductor;
    // State the solver writes.
    int highlight = 0;
    int selected = 0;
    int listIndex = 0;
    int equivStatus = 0;
    int segmentations = 0;
    Point3D nodePosition;
    std::string busName;
    /// When set, the pieces become one segment of diameter 2 · equivalentRadius (a stand-in for an
    /// element modelled by an equivalent conductor).
    bool equivalent = false;
    double equivalentRadius = 0.0;

    int Segment(SegmentTable& segments, int g, int index) override {
        M139Slvr* solver = SegmentationScope::Current();
        if (g < 0) {
            // The meter position marker records the instrument position.
            if (type == 13 && solver != nullptr) {
                SolverState(*solver).dInstPosX = nodePosition.x;
                SolverState(*solver).dInstPosY = nodePosition.y;
            }
            return 1;
        }
        ++segmentations;
        const bool useEquivalent =
            equivalent && solver != nullptr && solver->AttachedModel()->GetOptions().iEquivalentMode;
        for (const auto& [a, b] : pieces) {
            auto s =
                std::make_unique<CCondSeg>(solver != nullptr ? solver->AttachedModel() : nullptr, solver);
            s->pOwner = this;
            s->ptEnd1 = a;
            s->ptEnd2 = b;
            s->dDiameter = useEquivalent ? 2.0 * equivalentRadius : diameter;
            s->dResistancePerLength = resistancePerMetre;
            s->iGroup = g;
            s->iPlacement = placement;
            s->iElementIndex = index;
            s->sCondType = "TEST";
            s->sCondSize = "WIRE";
            s->UpdateGeometry(1);
            segments.Append(std::move(s));
        }
        return 1;
    }
    int Check(int& remove) override {
        remove = removeFlag;
        if (!checkResult) {
            M139Slvr* solver = SegmentationScope::Current();
            if (solver != nullptr)
                SolverState(*solver).vMissingConductors.push_back(missingConductor);
        }
        return checkResult;
    }
    double GetDepth() const override {
        double top = -1e300;
        for (const auto& [a, b] : pieces)
            top = std::max({top, a.z, b.z});
        // Node interface elements and aerial conductors have no burial depth.
        return type == 0 || placement == CCondSeg::kAerial ? 1e300 : -top;
    }
    double GetConductorDiameter() const override { return diameter; }
    void SetEquivalentRadius(double radius) override { equivalentRadius = radius; }
    int UpdateEquivalentDiameter() override { return 1; }
    std::string FormatReportLine() const override { return name + "\n"; }
    void GeometryToParameters() override {}
    void ParametersToGeometry() override {}
    void SetSelected(int mark) override { selected = mark; }
    int GetSelected() const override { return selected; }
    void SetHighlight(int value) override { highlight = value; }
    int GetHighlight() const override { return highlight; }
    void SetListIndex(int index) override { listIndex = index; }
    int GetListIndex() const override { return listIndex; }
    void SetEquivStatus(int status) override { equivStatus = status; }
    int GetEquivStatus() const override { return equivStatus; }
    int GetTypeCode() const override { return type; }
    int GetLayer() const override { return layer; }
    int GetGroundingFlag() const override { return grounding; }
    std::string GetName() const override { return name; }
    std::string GetGroup() const override { return group; }
    std::string GetConductorName() const override { return "TEST"; }
    std::string GetConductorSize() const override { return "WIRE"; }
    Point3D GetNodePosition() const override { return nodePosition; }
    std::string GetBusName() const override { return busName; }
};

/// A vertical rod from the surface point (x, y) at depth `top` down `length` metres.
inline std::vector<std::pair<Point3D, Point3D>> Rod(double x, double y, double top, double length) {
    return {{Point3D(x, y, -top), Point3D(x, y, -top - length)}};
}

/// A square grid of side `side` metres with `meshes` meshes a side at `depth`, its lines broken at
/// every crossing (one piece per mesh side), corner at (x0, y0).
inline std::vector<std::pair<Point3D, Point3D>> Grid(double x0, double y0, double side, int meshes,
                                                     double depth) {
    std::vector<std::pair<Point3D, Point3D>> pieces;
    const double step = side / meshes;
    for (int line = 0; line <= meshes; ++line)
        for (int k = 0; k < meshes; ++k) {
            pieces.push_back({Point3D(x0 + k * step, y0 + line * step, -depth),
                              Point3D(x0 + (k + 1) * step, y0 + line * step, -depth)});
            pieces.push_back({Point3D(x0 + line * step, y0 + k * step, -depth),
                              Point3D(x0 + line * step, y0 + (k + 1) * step, -depth)});
        }
    return pieces;
}

/// A ground model of wire elements in a soil of the given layers, with the solver attached as the
/// soil interpretation's solver (no reserved group names) unless `caseSolver`.
struct WireSystem {
    TestModel model;
    M139Slvr solver;
    std::vector<std::unique_ptr<WireElement>> wires;

    /// The program's defaults must have been set (the solver tests do it once before any test).
    explicit WireSystem(std::vector<SoilLayer> layers, bool caseSolver = false) {
        model.layers = std::move(layers);
        solver.AttachModel(nullptr, &model);
        SolverState(solver).bCaseSolver = caseSolver ? 1 : 0;
        solver.SetShowProgress(0);
    }
    WireElement& Add(std::string name, std::string group, std::vector<std::pair<Point3D, Point3D>> pieces,
                     double diameter = 0.01) {
        wires.push_back(
            std::make_unique<WireElement>(std::move(name), std::move(group), std::move(pieces), diameter));
        model.elements.push_back(wires.back().get());
        return *wires.back();
    }
    /// Segments, allocates the model A arrays, fills and factors the matrix; the resistance of the
    /// whole system with every group at 1 V. 0 when a step failed.
    double TiedResistance() {
        if (!solver.GroundSegmentation(1))
            return 0.0;
        solver.FreeAnalysisData();
        if (!solver.AllocateModelAArrays() || !solver.ComputeFullVDFmatrix(0) ||
            !solver.GroundLUfactorization())
            return 0.0;
        return solver.TiedSystemResistance();
    }
};

}  // namespace solvertest
