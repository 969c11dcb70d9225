// The ground model's own services: a new model, the element list, the soil lock, layer titles and
// the layer picker, the searches along a line, the probe look-up, the meter-position marker and the
// solver services the elements reach through the model.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/testing/formcontract.h"
#include "ground/m139data.h"
#include "platform/testing/scopedservice.h"
#include "tests/ground/groundfixture.h"
#include "tests/ground/testwire.h"

namespace groundtest {
namespace {

class ModelServices : public GroundTest {
protected:
    // The model takes ownership, so the returned pointer is good only while the element stays in
    // the model. The points given are the places where the searches along a line find this
    // element.
    TestCrossing* AddCrossing(std::vector<Point3D> crossings) {
        auto element = std::make_unique<TestCrossing>(&m_model);
        element->crossings = std::move(crossings);
        return static_cast<TestCrossing*>(m_model.AppendElement(std::move(element)));
    }
};

TEST_F(ModelServices, NewModel) {
    EXPECT_EQ(m_model.GetElementCount(), 0);
    EXPECT_EQ(m_model.iCurrentLayer, 0);
    // The loop uses ASSERT, so a wrong default stops at the first layer instead of being reported
    // for each one.
    for (int k = 0; k < kGroundLayerCount; ++k) {
        const GroundLayer& layer = m_model.vLayers[static_cast<std::size_t>(k)];
        ASSERT_EQ(layer.sTitle, "Layer #" + std::to_string(k + 1));
        // One sum checks the three flags together: visible, editable and active are all 1 in a new
        // model.
        ASSERT_EQ(layer.iVisible + layer.iEditable + layer.iActive, 3);
        ASSERT_EQ(layer.iLineType, 0);
    }
    EXPECT_EQ(m_model.vLayers[11].colour, platform::Rgb(64, 26, 192));
    EXPECT_EQ(m_model.vSoilLayers.size(), 2u);
    EXPECT_EQ(m_model.soilControls.nComplexImages, 8);
    EXPECT_TRUE(std::isinf(m_model.dOglCamera[0]));
    EXPECT_EQ(m_solver.AttachedModel(), &m_model);
}

// An empty title is replaced by the number counted from 1, so index 4 gives "Layer #5". An index
// out of range, 300 or -1, gives the title of layer 0.
TEST_F(ModelServices, LayerTitles) {
    m_model.vLayers[4].sTitle = "";
    m_model.vLayers[0].sTitle = "Yard";
    EXPECT_EQ(m_model.GetLayerTitle(4), "Layer #5");
    EXPECT_EQ(m_model.GetLayerTitle(300), "Yard");
    EXPECT_EQ(m_model.GetLayerTitle(-1), "Yard");
    // Here an index out of range does not fall back to layer 0, which is active in a new model;
    // the answer is simply 0.
    EXPECT_EQ(m_model.IsLayerActive(256), 0);
}

TEST_F(ModelServices, LayerPickerFormContract) {
    forms::testing::FormContract contract("Devices/M139/GRD_SEL_LAYER.DFE");
    contract.Has(forms::ItemKind::Table, 0, "layer table").HasOkButton().HasCancelButton();
    EXPECT_EQ(contract.Check(), "");
}

// Three runs of the picker: a row chosen, Cancel, and OK with no row. Each has its own block, so
// that one runner is gone before the next is installed.
TEST_F(ModelServices, LayerPicker) {
    m_model.iCurrentLayer = 7;
    m_model.vLayers[20].sTitle = "";
    int shownRows = 0;
    int preselected = -1;
    std::string rowLabel;
    {
        ScopedRunner runner([&](CxDialog& form) {
            CxPinax* table = form.Table(0);
            // Copied into locals because the form is at hand only while the runner's function
            // runs; the checks follow later.
            shownRows = table->m_rows;
            preselected = table->GetSelection();
            rowLabel = table->m_rowHeads[255];
            table->SelectRow(20);
            // The double-click handler is called directly after the row is set, and the 1 returned
            // next then closes the form as OK.
            table->m_onDoubleClick2(&form, form.m_owner);
            return 1;
        });
        int layer = 0;
        std::string title;
        ASSERT_TRUE(m_model.SelectLayer(layer, title));
        EXPECT_EQ(layer, 20);
        // Layer 20 was given an empty title above, so the picker returns the replacement title and
        // not an empty string.
        EXPECT_EQ(title, "Layer #21");
    }
    EXPECT_EQ(shownRows, 256);
    EXPECT_EQ(preselected, 7);
    EXPECT_EQ(rowLabel, "256");
    {
        ScopedRunner runner([](CxDialog&) { return 2; });
        int layer = 3;
        std::string title = "kept";
        // Cancel must leave both outputs alone, which is why they start with values that can be
        // recognised.
        EXPECT_FALSE(m_model.SelectLayer(layer, title));
        EXPECT_EQ(layer, 3);
        EXPECT_EQ(title, "kept");
    }
    {
        ScopedRunner runner([](CxDialog& form) {
            form.Table(0)->SelectRow(-1);
            return 1;
        });
        int layer = 3;
        std::string title;
        EXPECT_TRUE(m_model.SelectLayer(layer, title));
        // The 3 the variable started with is not kept: OK without a row means layer 0, with its
        // title.
        EXPECT_EQ(layer, 0) << "OK without a row";
        EXPECT_EQ(title, "Layer #1");
    }
}

TEST_F(ModelServices, ConductorConnectionAlongALine) {
    AddCrossing({{2, 0, 0}, {5, 0, 0}, {8, 0, 0}});
    Point3D before, after;
    const Point3D a(0, 0, 0), b(10, 0, 0);
    // The first argument is a fraction of the line from a to b, so 0.6 is x = 6, between the
    // crossings at 5 and 8. The result adds 1 for a crossing before the point and 2 for one after
    // it: 3 is both, 2 at x = 1 is only after, 1 at x = 9 is only before.
    EXPECT_EQ(m_model.FindConductorConnection(0.6, a, b, before, after), 3);
    EXPECT_EQ(before.x, 5.0);
    EXPECT_EQ(after.x, 8.0);
    EXPECT_EQ(m_model.FindConductorConnection(0.1, a, b, before, after), 2);
    EXPECT_EQ(m_model.FindConductorConnection(0.9, a, b, before, after), 1);
    // A fraction below 0 gives 0 without a message, as the next check shows.
    EXPECT_EQ(m_model.FindConductorConnection(-0.1, a, b, before, after), 0);
    EXPECT_TRUE(Messages().empty());
    // These ends are about 0.007 apart, which already counts as zero length, and that case is
    // reported to the user.
    EXPECT_EQ(m_model.FindConductorConnection(0.5, a, Point3D(0.005, 0.005, 0), before, after), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Zero Length Segment Selected"});
}

TEST_F(ModelServices, ConductorEndsMoveToJunctions) {
    AddCrossing({{-3, 0, 0}, {-1, 0, 0}, {12, 0, 0}});
    Point3D a(0, 0, 0), b(10, 0, 0);
    // The first argument selects the ends to move, 1 for the first and 2 for the second, so 3
    // moves both. Each goes outwards to the nearest crossing: a to -1 rather than -3, and b to 12.
    EXPECT_EQ(m_model.RegisterConductorEndPoints(3, a, b), 1);
    EXPECT_EQ(a.x, -1.0);
    EXPECT_EQ(b.x, 12.0);

    // The earlier crossings are still in the model, so b now has a choice between 9.995, just
    // before it, and 12 beyond it.
    AddCrossing({{9.995, 0, 0}});
    a = {0, 0, 0};
    b = {10, 0, 0};
    EXPECT_EQ(m_model.RegisterConductorEndPoints(2, a, b), 1);
    EXPECT_EQ(a.x, 0.0) << "only the second end";
    EXPECT_EQ(b.x, 9.995) << "within the tolerance before b, and nearest";
}

TEST_F(ModelServices, ElementOfAProbe) {
    // The two elements differ only in the case of their group name. The lower-case one stands
    // first in the list, yet the second is the one expected.
    auto first = Polyline(2, {1.5, 2, 0, 0, 1, 1});
    first->sGroup = "probe-1y";
    m_model.AppendElement(std::move(first));
    auto second = Polyline(2, {1.5, 2, 0, 0, 1, 1});
    second->sGroup = "PROBE-1Y";
    Electrode* probe = m_model.AppendElement(std::move(second));
    EXPECT_EQ(m_model.FindElementByProbeName(0), probe);
    EXPECT_EQ(m_model.FindElementByProbeName(1), nullptr);
    // A probe number far out of range gives a null pointer, like a probe that no element belongs
    // to.
    EXPECT_EQ(m_model.FindElementByProbeName(99), nullptr);
}

TEST_F(ModelServices, SingleMeterPosition) {
    // Registers a maker for type 13 for the length of the test, since on an empty model the call
    // has to create the marker itself.
    ScopedClass marker(13, &MakePolyline<13>);
    ASSERT_EQ(m_model.EnsureSingleMeterPosition(), 1);
    ASSERT_EQ(m_model.GetElementCount(), 1);
    EXPECT_EQ(m_model.Elements()[0]->iType, 13);

    m_model.AppendElement(Polyline(2, {1.5, 2, 0, 0, 1, 1}));
    // With these the list holds the first marker, one other element and three more markers, five
    // in all. The call must delete three markers and leave the other element alone.
    for (int i = 0; i < 3; ++i) {
        auto extra = Polyline(13, {1.5, 2, 0, 0, 1, 1});
        extra->sName = "marker " + std::to_string(i);
        m_model.AppendElement(std::move(extra));
    }
    m_model.vSelection.push_back(m_model.Elements()[0]);
    ASSERT_EQ(m_model.EnsureSingleMeterPosition(), 1);
    ASSERT_EQ(m_model.GetElementCount(), 2);
    EXPECT_EQ(m_model.Elements()[1]->sName, "marker 2") << "the last marker stays";
    // The list is renumbered after the deletions: the marker that stood at index 4 is now at 1.
    EXPECT_EQ(m_model.Elements()[1]->iListIndex, 1);
    // The selection holds plain pointers, so a deleted element left in it would dangle.
    EXPECT_TRUE(m_model.vSelection.empty()) << "a deleted marker leaves the selection";
}

TEST_F(ModelServices, DeselectAllClearsEveryMark) {
    Electrode* element = m_model.AppendElement(Polyline(2, {1.5, 2, 0, 0, 1, 1}));
    element->SetSelected(1);
    m_model.DeselectAll();
    // The mark is kept on the element itself and has to be cleared there.
    EXPECT_EQ(element->iSelected, 0);
}

TEST_F(ModelServices, SoilLayersWrittenFromAnotherThread) {
    // A soil worker writes the layers while the user-interface thread copies them; every copy is
    // one whole model of the worker's, never a mixture.
    std::thread worker([this] {
        // All layers of one write share the resistivity i, and their number runs from 1 to 4 and
        // round again. A copy taken halfway through a write would therefore show two different
        // resistivities.
        for (int i = 0; i < 2000; ++i)
            m_model.SetSoilLayers(
                std::vector<SoilLayer>(1 + i % 4, SoilLayer{1.0, static_cast<double>(i), 10.0}));
    });
    for (int i = 0; i < 2000; ++i) {
        const std::vector<SoilLayer> layers = m_model.CopySoilLayers();
        for (const SoilLayer& layer : layers)
            ASSERT_EQ(layer.dResistivity, layers.front().dResistivity);
    }
    // The worker writes to the fixture's model through this, so it must finish before the test
    // does.
    worker.join();
}

TEST_F(ModelServices, ComplexImageControls) {
    EXPECT_EQ(m_model.CheckComplexImageParameters(), 1);
    // All three controls are given other values and all three come back as 8, 3.0 and 1, with a
    // single message for the lot.
    m_model.soilControls.nComplexImages = 20;
    m_model.soilControls.dKernelRangeFactor = 0.1;
    m_model.soilControls.iRangeSearch = 0;
    EXPECT_EQ(m_model.CheckComplexImageParameters(), 0);
    EXPECT_EQ(m_model.soilControls.nComplexImages, 8);
    EXPECT_EQ(m_model.soilControls.dKernelRangeFactor, 3.0);
    EXPECT_EQ(m_model.soilControls.iRangeSearch, 1);
    ASSERT_EQ(Messages().size(), 1u);
    // rfind with position 0 looks only at the start of the text, so this checks the beginning and
    // leaves the rest of the message free.
    EXPECT_EQ(Messages()[0].rfind("Invalid Complex Image Parameters", 0), 0u);
}

TEST_F(ModelServices, SingleElementSolvesThroughTheModelsSolver) {
    // A 3 m rod of 8 mm radius in 100 ohm-metre soil, with a second rod 4 m away that the
    // single-element solve must leave out: Dwight's closed form of the rod alone.
    const double rho = 100.0, length = 3.0, radius = 0.008;
    m_model.vSoilLayers = {SoilLayer{0.0, rho}};
    // The model is built in code and not read from a file, so the flags that say soil and elements
    // are present are set by hand.
    m_model.bSoilRead = 1;
    m_model.bElementsRead = 1;
    Electrode* rod = m_model.AppendElement(
        std::make_unique<TestWire>(&m_model, "ROD-1", Rod(0.0, 0.0, length), 2 * radius));
    m_model.AppendElement(std::make_unique<TestWire>(&m_model, "ROD-2", Rod(4.0, 0.0, length), 2 * radius));
    // The calls go through the ElementHost interface, the way the elements themselves reach the
    // solver.
    ElementHost& host = m_model;
    // About 5.305 x (ln 1500 - 1) = 33.5 ohm. The 3 % allowed below is about 1 ohm.
    const double dwight = rho / (2 * std::numbers::pi * length) * (std::log(4 * length / radius) - 1.0);
    double resistance = 0.0;
    ASSERT_EQ(host.ComputeSingleElementResistance(*rod, resistance), 1)
        << ::testing::PrintToString(Messages());
    EXPECT_NEAR(resistance, dwight, 0.03 * dwight);

    // The radius search needs the equivalent mode; the radius is left as it was.
    double found = 0.25;
    EXPECT_EQ(host.ComputeEquivalentRadius(*rod, found), 0);
    EXPECT_EQ(found, 0.25);
    // The list holds this one message alone, so the successful solve before it reported nothing.
    EXPECT_EQ(Messages(), std::vector<std::string>({"Solver not in Equivalent Mode"}));

    // Without a solver both fail, the search with its message.
    m_model.AttachSolver(nullptr);
    // A resistance cannot be negative, so the -1 shows that a failed solve leaves its output
    // untouched.
    resistance = -1.0;
    EXPECT_EQ(host.ComputeSingleElementResistance(*rod, resistance), 0);
    EXPECT_EQ(resistance, -1.0);
    EXPECT_EQ(host.ComputeEquivalentRadius(*rod, found), 0);
    // Two messages in all, one of them from the earlier radius search, so the failed
    // single-element solve added none.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].rfind("Equivalent Radius Computation Failed\r\n", 0), 0u);
}

}  // namespace
}  // namespace groundtest
