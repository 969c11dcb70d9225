/*
 * Lets solver tests run on a ground model held in plain memory, with elements that do next to
 * nothing. A test fills the public members of TestModel, and the solver reads and changes the same
 * objects through the SolverModel interface, so each side sees the other's changes. SoilFixture
 * ties the two together: its constructor stores the soil and the equation setting before it
 * attaches the solver, Setup then prepares the soil, and Segment builds single conductors that
 * point at both model and solver.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/point3d.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"
#include "tests/common/testsupport.h"

namespace solvertest {

/// A ground model of soil layers, options and plain elements.
class TestModel : public SolverModel {
public:
    std::vector<SoilLayer> layers;
    GroundModelOptions options;
    MultilayerSoilControls controls;
    // Not owned: deleting an element only drops its pointer from the list, so the test must keep
    // the objects alive and free them itself.
    std::vector<SolverElement*> elements;
    std::vector<int> inactiveLayers;

    int GetElementCount() const override { return static_cast<int>(elements.size()); }
    SolverElement* ElementAt(int index) const override {
        return index >= 0 && index < GetElementCount() ? elements[static_cast<std::size_t>(index)] : nullptr;
    }
    // The index must lie in 0 to count - 1, as it is not checked. Later elements move down by one
    // and are told their new index only by RenumberElements.
    void DeleteElementAt(int index) override { elements.erase(elements.begin() + index); }
    void RenumberElements() override {
        for (int i = 0; i < GetElementCount(); ++i)
            elements[static_cast<std::size_t>(i)]->SetListIndex(i);
    }
    int IsLayerActive(int layer) const override {
        // Layers 0 to 255 are active unless listed: with inactiveLayers = {3}, layer 4 gives 1,
        // while 3, -1 and 256 give 0.
        return layer >= 0 && layer < 256 &&
                       std::find(inactiveLayers.begin(), inactiveLayers.end(), layer) == inactiveLayers.end()
                   ? 1
                   : 0;
    }
    int HasGroundData() const override { return 1; }
    int HasSoilData() const override { return 1; }
    const std::vector<SoilLayer>& GetSoilLayers() const override { return layers; }
    void SetSoilLayers(std::vector<SoilLayer> soil) override { layers = std::move(soil); }
    MultilayerSoilControls& GetSoilControls() override { return controls; }
    GroundModelOptions& GetOptions() override { return options; }
    const GroundModelOptions& GetOptions() const override { return options; }
};

/// An element that only remembers its selection mark.
class TestElement : public SolverElement {
public:
    int selected = 0;
    // Counts the calls, not the changes, so a test can tell an element marked twice with the same
    // value from one marked once.
    int timesSelected = 0;

    int Segment(SegmentTable&, int, int) override { return 1; }
    int Check(int& remove) override {
        // An output that is written on each call, so a value left over from another element cannot
        // get this one removed.
        remove = 0;
        return 1;
    }
    double GetDepth() const override { return 1.0; }
    double GetConductorDiameter() const override { return 0.01; }
    void SetEquivalentRadius(double) override {}
    int UpdateEquivalentDiameter() override { return 1; }
    std::string FormatReportLine() const override { return {}; }
    void GeometryToParameters() override {}
    void ParametersToGeometry() override {}
    void SetSelected(int mark) override {
        selected = mark;
        ++timesSelected;
    }
    int GetSelected() const override { return selected; }
    void SetHighlight(int) override {}
    int GetHighlight() const override { return 0; }
    // The index is discarded and GetListIndex stays 0, so renumbering cannot be observed through
    // this element.
    void SetListIndex(int) override {}
    int GetListIndex() const override { return 0; }
    void SetEquivStatus(int) override {}
    int GetEquivStatus() const override { return 0; }
    int GetTypeCode() const override { return ElementType::kHorizontalConductor; }
    int GetLayer() const override { return 0; }
    int GetGroundingFlag() const override { return 1; }
    std::string GetName() const override { return {}; }
    std::string GetGroup() const override { return {}; }
    std::string GetConductorName() const override { return {}; }
    std::string GetConductorSize() const override { return {}; }
    Point3D GetNodePosition() const override { return {}; }
    std::string GetBusName() const override { return {}; }
};

/// A solver attached to a test model whose soil has the given layers {thickness, resistivity}.
struct SoilFixture {
    // Declared before the solver, so it is destroyed after it; the solver is given this member's
    // address.
    TestModel model;
    M139Slvr solver;

    explicit SoilFixture(std::vector<SoilLayer> layers, int equations = 2) {
        model.layers = std::move(layers);
        model.options.iGroundResistanceEquations = equations;
        solver.AttachModel(nullptr, &model);
    }
    /// Sets the soil up; the test fails loudly when it does not.
    bool Setup() { return solver.SetupSoilModel(-1.0, 0, 0) == 1; }

    /// A buried segment of the given ends (metres) and radius, its geometry complete.
    std::unique_ptr<CCondSeg> Segment(const Point3D& a, const Point3D& b, double radius = 0.005) {
        // The caller owns the segment, which is not added to a table. It holds pointers into this
        // fixture and must not outlive it.
        auto s = std::make_unique<CCondSeg>(&model, &solver);
        s->ptEnd1 = a;
        s->ptEnd2 = b;
        s->dDiameter = 2.0 * radius;
        s->iPlacement = CCondSeg::kBuried;
        // Comes last because it works from the ends set above; a later change to an end needs
        // another call.
        s->UpdateGeometry(1);
        return s;
    }
};

using commontest::RecordedUser;

}  // namespace solvertest
