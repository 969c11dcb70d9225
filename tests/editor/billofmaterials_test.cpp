// The bill of materials: summing by description, units, sorting, filters, the layer text, the
// unit clash, and the form's modes and row double click, run headless as its window would.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/billofmaterials.h"
#include "editorfixture.h"
#include "elements/aerialconductor.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge22.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/formrunner.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"

namespace {

using editortest::EditorTest;

/// An element that lists the given materials.
class ListedParts final : public Electrode {
public:
    ListedParts(ElementHost* host, std::vector<MaterialItem> items)
        : Electrode(host), m_items(std::move(items)) {}
    void ParametersToGeometry() override {}
    void GeometryToParameters() override {}
    void SetDefaults() override {}
    void PlaceAt(double, double, double, int) override {}
    int GetMaterials(std::vector<MaterialItem>& items) override {
        items = m_items;
        return m_items.empty() ? 0 : 1;
    }

private:
    std::vector<MaterialItem> m_items;
};

MaterialItem Length(const std::string& description, double quantity, const std::string& unit = "meters") {
    return MaterialItem{description, unit, quantity, 0, {}};
}
MaterialItem Pieces(const std::string& description, int count) {
    return MaterialItem{description, "", 0.0, count, {}};
}

/// Runs modal forms headless with the test's script.
struct ScriptRunner : forms::FormRunner {
    std::function<void(CxDialog&)> script;
    int RunModal(CxDialog& form) override {
        if (script)
            script(form);
        return 1;
    }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
};

class BillTest : public EditorTest {
protected:
    Electrode* Parts(int layer, std::vector<MaterialItem> items) {
        auto element = std::make_unique<ListedParts>(&model, std::move(items));
        element->iGndLayer = layer;
        return model.AppendElement(std::move(element));
    }
    static std::vector<std::string> Descriptions(const BillOfMaterials& bill) {
        std::vector<std::string> out;
        for (const MaterialItem& row : bill.vRows)
            out.push_back(row.sDescription);
        return out;
    }
};

TEST(BillForm, KeepsItsContract) {
    forms::testing::FormContract contract("Devices/M139/GRD_BOM.DFE");
    contract.Has(forms::ItemKind::TextBox, 0, "case title")
        .Has(forms::ItemKind::EditBox, 0, "layers used")
        .Has(forms::ItemKind::List, 0, "layer")
        .Group(1)
        .Has(forms::ItemKind::Button, 1, "one layer")
        .Type(CxButton::kRadioFirst)
        .Has(forms::ItemKind::Button, 2, "layer selection")
        .Group(2)
        .HasRange(forms::ItemKind::Button, 3, 4, "selected, all")
        .Type(CxButton::kRadio)
        .Has(forms::ItemKind::Table, 0, "materials")
        .HasOkButton();
    EXPECT_EQ(contract.Check(), "");
}

TEST_F(BillTest, RowsAreSummedSortedAndFilteredByLayerAndSelection) {
    struct Case {
        const char* name;
        int filter;
        int inactiveLayer;  // -1: none
        std::vector<std::string> descriptions;
        std::vector<double> quantities;
        std::vector<int> layersUsed;
    };
    // Elements: 0 copper on layer 0 (selected), 1 copper on layer 3, 2 two sorted names on layer 3,
    // 3 a connector on layer 300 (a number that names no layer).
    Parts(0, {Length("Cu/4/0", 10.0)})->SetSelected(1);
    Parts(3, {Length("Cu/4/0", 2.5)});
    Parts(3, {Pieces("bolt", 2), Pieces("Bolt", 3)});
    Parts(300, {Pieces("Connector", 4)});
    view.RebuildSelection();
    const std::vector<Case> cases = {
        {"all elements",
         kBomAllElements,
         -1,
         {"Bolt", "Connector", "Cu/4/0", "bolt"},
         {0, 0, 12.5, 0},
         {0, 3, 300}},
        {"selected elements", kBomSelectedElements, -1, {"Cu/4/0"}, {10.0}, {0}},
        {"one layer", 3, -1, {"Bolt", "Cu/4/0", "bolt"}, {0, 2.5, 0}, {3}},
        {"an inactive layer", 3, 3, {}, {}, {}},
        {"all, one layer inactive",
         kBomAllElements,
         0,
         {"Bolt", "Connector", "Cu/4/0", "bolt"},
         {0, 0, 2.5, 0},
         {3, 300}},
    };
    for (const Case& c : cases) {
        for (GroundLayer& layer : model.vLayers)
            layer.iActive = 1;
        if (c.inactiveLayer >= 0)
            model.vLayers[static_cast<std::size_t>(c.inactiveLayer)].iActive = 0;
        BillOfMaterials bill;
        ASSERT_EQ(BuildBillOfMaterials(model, c.filter, bill), 1) << c.name;
        EXPECT_EQ(Descriptions(bill), c.descriptions) << c.name;
        for (std::size_t k = 0; k < c.quantities.size() && k < bill.vRows.size(); ++k)
            EXPECT_DOUBLE_EQ(bill.vRows[k].dQuantity, c.quantities[k]) << c.name << " row " << k;
        EXPECT_EQ(bill.vLayersUsed, c.layersUsed) << c.name;
    }
    model.vLayers[0].iActive = 1;
    BillOfMaterials all;
    BuildBillOfMaterials(model, kBomAllElements, all);
    // The copper row knows both conductors, the connector row its element.
    EXPECT_EQ(all.vRows[2].vElementIndices, (std::vector<int>{0, 1}));
    EXPECT_EQ(all.vRows[1].iCount, 4);
    EXPECT_EQ(BomLayerText(model, all.vLayersUsed), "Layer #1\r\nLayer #4\r\nLayer #301");
    model.vLayers[3].sTitle = "Fence";
    EXPECT_EQ(BomLayerText(model, {0, 3, 5, 6, 7}), "Layer #1,  Fence,  Layer #6,  Layer #7,  Layer #8");
    EXPECT_EQ(BomLayerText(model, {}), "");
}

// Regression: the seven probe rods of a measurement set-up were counted as copper-clad rods of
// the grounding system, and a shield wire's length was added to the buried 4/0 copper. The probes
// are left out; a conductor strung through the air keeps its own row.
TEST_F(BillTest, LeavesTheSetUpProbesOutAndKeepsAerialConductorsApart) {
    constexpr double kFeetPerMetre = 1.0 / 0.3048;
    double x = 50.0;
    const auto rod = [&](const std::string& group) {
        auto element = CreateElement(GRD_GE03::kType, &model);
        element->sGroup = group;
        element->vParameters[0] = x;  // feet, apart from each other and the conductors
        x += 50.0;
        element->sCondName = "COP_CLAD";
        element->sCondSize = "3/4";
        element->vParameters[3] = 2.0 * kFeetPerMetre;  // length
        element->ParametersToGeometry();
        model.AppendElement(std::move(element));
    };
    rod("MAIN-GND");
    for (const char* probe : {"CURR-RET", "PROBE-1Y", "PROBE-3B", "REFERENCE"})
        rod(probe);
    auto buried = CreateElement(GRD_GE02::kType, &model);
    buried->vParameters = GRD_GE02::ParametersBetween(0, 0, 10 * kFeetPerMetre, 0, 1.5);
    buried->ParametersToGeometry();
    model.AppendElement(std::move(buried));
    auto wire = CreateElement(GRD_GE22::kType, &model);
    wire->vParameters = AerialConductor::VertexParameters({{0, 0, 30}, {0, 20 * kFeetPerMetre, 30}});
    wire->nParameters = static_cast<int>(wire->vParameters.size());
    wire->ParametersToGeometry();
    model.AppendElement(std::move(wire));

    BillOfMaterials bill;
    ASSERT_EQ(BuildBillOfMaterials(model, kBomAllElements, bill), 1);
    ASSERT_EQ(Descriptions(bill), (std::vector<std::string>{"COPPER/4/0", "COPPER/4/0 (aerial)",
                                                            "COP_CLAD/3/4", "Exothermic Connector"}));
    EXPECT_NEAR(bill.vRows[0].dQuantity, 10.0, 1e-9);
    EXPECT_NEAR(bill.vRows[1].dQuantity, 20.0, 1e-9);
    EXPECT_NEAR(bill.vRows[2].dQuantity, 2.0, 1e-9) << "the grounding system's one rod";
    EXPECT_EQ(bill.vRows[2].vElementIndices, (std::vector<int>{0}));
    EXPECT_EQ(bill.vRows[3].iCount, 1) << "the rod's connector, none of the probes'";
}

TEST_F(BillTest, UnitClashIsShownAndLeavesNoPartialTable) {
    Parts(0, {Length("Cu/4/0", 10.0), Pieces("Clamp", 1)});
    Parts(1, {Length("Cu/4/0", 3.0, "feet")});
    BillOfMaterials bill;
    EXPECT_EQ(BuildBillOfMaterials(model, kBomAllElements, bill), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Inconsistent units. Material: Cu/4/0 Units used: meters and feet");
    EXPECT_TRUE(bill.vRows.empty());
    EXPECT_TRUE(bill.vLayersUsed.empty());
    // The command shows no form after the clash.
    platform::testing::ScopedService<ScriptRunner> runner;
    bool shown = false;
    runner->script = [&shown](CxDialog&) { shown = true; };
    model.iBomFilter = kBomAllElements;
    view.RunCommand(editorcmd::kBillOfMaterials);
    EXPECT_FALSE(shown);
}

TEST_F(BillTest, FormFollowsItsModeAndFlashesTheElementsOfADoubleClickedRow) {
    Parts(0, {Length("Cu/4/0", 10.0)});
    Parts(0, {Pieces("Clamp", 2)});
    Parts(3, {Length("Cu/4/0", 2.0)});
    platform::testing::ScopedService<ScriptRunner> runner;
    std::vector<std::vector<std::string>> tables;
    runner->script = [&](CxDialog& form) {
        const auto table = [&form] {
            CxPinax& t = *form.Table(0);
            std::vector<std::string> cells;
            for (int r = 0; r < t.m_rows; ++r)
                for (int c = 0; c < 3; ++c)
                    cells.push_back(t.GetCell(r, c));
            cells.push_back(form.EditBox(0)->GetText());
            return cells;
        };
        tables.push_back(table());  // mode 0, layer 0 as the model's filter says
        form.SetRadioSelection({1, 3, 4}, 2);
        form.OnButtonCommand(forms::kFirstControlId + 4);
        tables.push_back(table());                                  // all elements
        form.Table(0)->m_onDoubleClick(&form, form.m_owner, 1, 0);  // the copper row
    };
    view.RunCommand(editorcmd::kBillOfMaterials);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0],
              (std::vector<std::string>{"Clamp", "2", "", "Cu/4/0", "10.00", "meters", "Layer #1"}));
    EXPECT_EQ(tables[1], (std::vector<std::string>{"Clamp", "2", "", "Cu/4/0", "12.00", "meters",
                                                   "Layer #1\r\nLayer #4"}));
    EXPECT_EQ(model.iBomFilter, kBomAllElements);
    EXPECT_EQ(g_BomMode, 2);
    const auto elements = model.Elements();
    EXPECT_EQ(elements[0]->iHighlight, 1);
    EXPECT_EQ(elements[1]->iHighlight, 0);
    EXPECT_EQ(elements[2]->iHighlight, 1);
    ASSERT_FALSE(host.broadcasts.empty());
    EXPECT_EQ(host.broadcasts.back(), (editortest::Broadcast{2, 8}));
}

}  // namespace
