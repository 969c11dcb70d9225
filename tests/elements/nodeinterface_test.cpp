/*
 * These tests drive the node interface element GRD_GE00 and its value bar, record, transfer image
 * and properties form. The fixture puts conductors into the test host's element list, and a node
 * picks its group by searching that list when it is placed or dragged. A node keeps its geometry
 * in metres and a parameter list in feet, so code that changes one must bring the other into step.
 * The form tests queue scripted steps before they open the form, one for each time it is shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "common/numberformat.h"
#include "elements/grd_ge00.h"
#include "elements/grd_ge02.h"
#include "elements/xferblock.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "tests/elements/conductorfixture.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace elementtest {
namespace {

using forms::ItemKind;

class NodeInterface : public ConductorTest {
protected:
    /// A horizontal conductor of the group along y = `y` from x = 0 to 10 m, 0.5 m deep.
    void AddConductor(const std::string& group, double y) {
        // Make gives an element tied to the test host, and the host's list then takes ownership.
        // Conductors stay in the order added, so the second one is m_host.elements[1].
        auto c = Make<GRD_GE02>();
        c->ptEnd1 = Point3D(0, y, -0.5);
        c->ptEnd2 = Point3D(10, y, -0.5);
        c->sGroup = group;
        c->GeometryToParameters();
        m_host.elements.push_back(std::move(c));
    }
    /// A node on the test host (not in its element list) at (x, y), its parameters in step.
    std::unique_ptr<GRD_GE00> Node(double x, double y) {
        // Kept out of the host's list, the node is no candidate in its own search for the nearest
        // element.
        auto n = Make<GRD_GE00>();
        n->ptNode = Point3D(x, y, -0.5);
        n->GeometryToParameters();
        return n;
    }
    // Queues a step for one showing of the form. Queue it before Properties() is called.
    void Then(ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
};

TEST_F(NodeInterface, NewNodeDefaults) {
    auto n = Make<GRD_GE00>();
    EXPECT_EQ(n->sCode, "NOD_INT");
    EXPECT_EQ(n->sName, "Node Interface Element");
    EXPECT_EQ(n->sBusName, "NEWBUS_N");
    EXPECT_EQ(n->sCondName, "N/A");
    // The third parameter is a signed height in feet, not a positive depth: -1.5 ft gives z =
    // -0.4572 m.
    EXPECT_EQ(n->vParameters, (std::vector<double>{0, 0, -1.5, 0, 0}));
    EXPECT_DOUBLE_EQ(n->ptNode.z, -1.5 * 0.3048);
    EXPECT_EQ(n->iPickPriority, 2);
    Point3D nearest;
    // An infinite distance can never be the smallest, so a node loses to any element at a finite
    // distance.
    EXPECT_TRUE(std::isinf(n->DistanceToPoint(Point3D(0, 0, 0), nearest, 0)));
}

// The last run of digits goes up by one wherever it stands, and leading zeros keep the width:
// BUS009 becomes BUS010, and KYR2A keeps its trailing letter. A name without digits stays as it
// is.
TEST_F(NodeInterface, NextBusNameCountsTheLastDigitsUp) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"NEWBUS_N", "NEWBUS_N"}, {"N7", "N8"}, {"N09", "N10"}, {"BUS009", "BUS010"}, {"KYR2A", "KYR3A"},
    };
    for (const auto& c : cases) {
        auto n = Make<GRD_GE00>();
        n->sBusName = c.before;
        n->NextBusName();
        EXPECT_EQ(n->sBusName, c.after) << c.before;
    }
}

TEST_F(NodeInterface, TakesTheGroupOfTheNearestElementOnAnActiveLayer) {
    AddConductor("NEAR", 1.0);
    AddConductor("FAR", 4.0);
    auto n = Node(0, 0);
    // At y = 1.5 the conductor at y = 1 is 0.5 m away in plan and the one at y = 4 is 2.5 m away.
    n->PlaceAt(3, 1.5, 0, 1);
    EXPECT_EQ(n->sGroup, "NEAR");
    // A drag onto the other conductor finds it; an inactive layer hides it.
    ElementEditState edit;
    // The drag starts on the node itself, so the positions given to DragTo are where the node ends
    // up.
    n->BeginDrag(edit, 3, 1.5, 0);
    EXPECT_EQ(n->DragTo(edit, EditorViewState{}, 3, 3.5, 0, 0), 1);
    EXPECT_EQ(n->sGroup, "FAR");
    m_host.elements[1]->iGndLayer = 5;
    m_host.layers[5].iActive = 0;
    // The y must differ from the last drag's 3.5, because a node that has not moved since its last
    // search does not search again. FAR is now 0.4 m away but hidden, so NEAR wins at 2.6 m.
    EXPECT_EQ(n->DragTo(edit, EditorViewState{}, 3, 3.6, 0, 0), 1);
    EXPECT_EQ(n->sGroup, "NEAR");
}

TEST_F(NodeInterface, WithoutElementsTheGroupIsEmpty) {
    auto n = Node(0, 0);
    n->PlaceAt(2, 2, 0, 1);
    EXPECT_EQ(n->sGroup, "");
}

TEST_F(NodeInterface, EachNodeRemembersItsOwnLastSearch) {
    AddConductor("G1", 0.0);
    auto a = Node(0, 0);
    a->PlaceAt(5, 0.2, 0, 1);
    EXPECT_EQ(a->sGroup, "G1");
    // The first position is the origin: a node placed there keeps its group.
    auto origin = Node(0, 0);
    // The conductor of G1 starts at this very plan position, so a search would have replaced KEPT.
    // The result 0 and the unchanged group show that none took place.
    origin->sGroup = "KEPT";
    EXPECT_EQ(origin->AttachToNearestGroup(), 0);
    EXPECT_EQ(origin->sGroup, "KEPT");
    // Another node moved onto a's last position still searches.
    auto b = Node(0, 0);
    b->sGroup = "STALE";
    b->PlaceAt(5, 0.2, 0, 1);
    EXPECT_EQ(b->sGroup, "G1");
    // Staying where it searched last, a node keeps what it has.
    b->sGroup = "MINE";
    EXPECT_EQ(b->AttachToNearestGroup(), 0);
    EXPECT_EQ(b->sGroup, "MINE");
}

TEST_F(NodeInterface, CheckReportsADifferentGroupAndLeavesIt) {
    AddConductor("G1", 0.0);
    auto n = Node(5, 0.2);
    n->sGroup = "G1";
    // Starting from 1 proves that Check writes the flag itself.
    int remove = 1;
    EXPECT_EQ(n->Check(remove), 1);
    EXPECT_EQ(remove, 0);
    EXPECT_EQ(SolverState(*m_host.solver).sWarnings, "");
    n->sGroup = "OLD";
    // The node has not moved since the first check, yet the difference is reported. The result 0
    // goes with a warning, while the group is left for the user to change.
    EXPECT_EQ(n->Check(remove), 0);
    EXPECT_EQ(n->sGroup, "OLD");
    EXPECT_EQ(SolverState(*m_host.solver).bWarnings, 1);
    EXPECT_EQ(SolverState(*m_host.solver).sWarnings,
              "\r\nA grounding interface group would change from OLD to G1\r\n");
}

// The index counts from 0 through the bracketed list in the name, so index 1 of (1.5, -2, 3) is -2
// and index 3 gives no bar. The bus name's first letter matters too: at index 7 X7 is green, Y7
// blue and B7 gets no bar, while at index 4 B7 is drawn and X7 is not.
TEST_F(NodeInterface, ValueBarFromTheName) {
    const double z = -0.5;
    const struct {
        const char* name;
        const char* bus;
        int index;
        double scale;
        bool drawn;
        double value, bottom, top;
        platform::Color colour;
    } cases[] = {
        // Scale 0.5 draws the value itself; a negative value hangs from the node.
        {"BUS (1.5, -2, 3)", "B1", 1, 0.5, true, -2, z - 2, z, platform::Rgb(192, 64, 64)},
        {"BUS (1.5, -2, 3)", "B1", 0, 0.5, true, 1.5, z, z + 1.5, platform::Rgb(192, 64, 64)},
        {"BUS (1.5, -2, 3)", "B1", 3, 0.5, false, 0, 0, 0, 0},
        {"BUS 1.5, -2, 3", "B1", 0, 0.5, false, 0, 0, 0, 0},
        // Scale 0.6 multiplies by e.
        {"N (0,0,0,0,2)", "X7", 4, 0.6, false, 0, 0, 0, 0},
        {"N (0,0,0,0,0,0,0,2)", "X7", 7, 0.6, true, 2, z, z + 2 * std::exp(1.0), platform::Rgb(64, 192, 64)},
        {"N (0,0,0,0,0,0,0,2)", "Y7", 7, 0.5, true, 2, z, z + 2, platform::Rgb(64, 64, 192)},
        {"N (0,0,0,0,0,0,0,2)", "B7", 7, 0.5, false, 0, 0, 0, 0},
        {"N (0,0,0,0,3)", "B7", 4, 0.5, true, 3, z, z + 3, platform::Rgb(192, 64, 64)},
    };
    for (const auto& c : cases) {
        const auto bar = ComputeNodeValueBar(c.name, c.bus, c.index, c.scale, z);
        ASSERT_EQ(bar.has_value(), c.drawn) << c.name << " " << c.index;
        // Rows without a bar carry zeros as filler, which must not be compared.
        if (!bar)
            continue;
        EXPECT_DOUBLE_EQ(bar->value, c.value) << c.name;
        EXPECT_NEAR(bar->bottom, c.bottom, 1e-12) << c.name;
        EXPECT_NEAR(bar->top, c.top, 1e-12) << c.name;
        EXPECT_EQ(bar->colour, c.colour) << c.name;
    }
    const auto hanging = ComputeNodeValueBar("BUS (1.5, -2, 3)", "B1", 1, 0.5, z);
    ASSERT_TRUE(hanging);
    EXPECT_TRUE(hanging->hanging);
    // The label is a minus sign followed by the formatted magnitude, here 2 for the value -2.
    EXPECT_EQ(hanging->label, "-" + FormatNumberFine(2));
}

TEST_F(NodeInterface, RecordCarriesTheBusNameAndReadsBack) {
    auto n = Node(3.048, -6.096);
    // Set after Node() brought the parameters into step, so vParameters still holds the old depth
    // here. The read-back below shows that the record carries the new one, -2 ft.
    n->ptNode.z = -0.6096;
    n->sBusName = "KYR BUS 12";
    n->sGroup = "G1";
    n->dLatitude = 0.5;
    n->dLongitude = -1.25;
    const std::string text = RecordText(*n);
    EXPECT_NE(text.find("\r\nBUS_NAME KYR BUS 12\r\nEND\r\n"), std::string::npos) << text;
    EXPECT_TRUE(text.starts_with("ELECTRODE NOD_INT\r\n")) << text;

    const std::string path = m_library.File("node.txt");
    // ReadData starts after the ELECTRODE line, so that first line is cut off before the text is
    // written out.
    commontest::WriteBytes(path, text.substr(text.find('\n') + 1));
    auto back = Make<GRD_GE00>();
    common::TextFile file;
    ASSERT_TRUE(file.OpenForReading(path));
    ASSERT_EQ(back->ReadData(file), 1);
    EXPECT_EQ(back->sBusName, "KYR BUS 12");
    EXPECT_EQ(back->sGroup, "G1");
    EXPECT_NEAR(back->ptNode.x, 3.048, 1e-6);
    EXPECT_NEAR(back->ptNode.y, -6.096, 1e-6);
    EXPECT_NEAR(back->ptNode.z, -0.6096, 1e-6);
    EXPECT_NEAR(back->dLatitude, 0.5, 1e-8);
    EXPECT_NEAR(back->dLongitude, -1.25, 1e-8);

    // A record without the line reads with the default bus name.
    commontest::WriteBytes(path, "NAME N\nGROUP G\nPARAMETERS 5\n 1\n 2\n -3\n 0\n 0\nEND\n");
    auto plain = Make<GRD_GE00>();
    common::TextFile again;
    ASSERT_TRUE(again.OpenForReading(path));
    ASSERT_EQ(plain->ReadData(again), 1);
    EXPECT_EQ(plain->sBusName, "NEWBUS_N");
    EXPECT_NEAR(plain->ptNode.z, -3 * 0.3048, 1e-12);
}

TEST_F(NodeInterface, TransferImageAndCloneKeepTheBusName) {
    auto n = Node(1, 2);
    n->sBusName = "BUS009";
    XferBlock out = XferBlock::OpenWrite(static_cast<std::size_t>(n->XferSize()));
    ASSERT_EQ(n->XferToMem(out), 1);
    // XferSize and XferToMem must agree to the byte. A field added to one but not the other leaves
    // a remainder or overruns the block.
    EXPECT_EQ(out.Remaining(), 0u);
    auto back = Make<GRD_GE00>();
    XferBlock in = XferBlock::OpenRead(out.Bytes());
    ASSERT_EQ(back->XferFromMem(in), 1);
    EXPECT_EQ(back->sBusName, "BUS009");
    EXPECT_NEAR(back->ptNode.y, 2, 1e-9);
    auto copy = n->Clone();
    EXPECT_EQ(copy->GetBusName(), "BUS009");
}

TEST_F(NodeInterface, EditingSlots) {
    auto n = Node(2, 1);
    // A quarter turn about (1, 1) takes the offset (1, 0) to (0, 1), so the node moves from (2, 1)
    // to (1, 2). The later steps build on this position: mirroring negates x, then scaling takes y
    // from 2 to 6 and z from -0.5 to -2.
    n->Rotate(1, 1, 0, std::numbers::pi / 2);
    EXPECT_NEAR(n->ptNode.x, 1, 1e-12);
    EXPECT_NEAR(n->ptNode.y, 2, 1e-12);
    n->Transform(0, 0, 0, 1);
    EXPECT_NEAR(n->ptNode.x, -1, 1e-12);
    n->Scale(0, 0, 0, 2, 3, 4);
    EXPECT_NEAR(n->ptNode.y, 6, 1e-12);
    EXPECT_NEAR(n->ptNode.z, -2, 1e-12);
    n->SetDepth(0.75);
    EXPECT_DOUBLE_EQ(n->GetDepth(), 0.75);
}

TEST(NodeInterfaceForm, KeepsItsContract) {
    // The form tests below address edit boxes by number: 1 is the bus name, 2 the x position, 5
    // belongs to the latitude and 7 to the longitude. Renumbering the form's items breaks them and
    // the element's own form code.
    forms::testing::FormContract c("Devices/M139/GRD_GE00.DFE");
    c.HasRange(ItemKind::EditBox, 0, 8, "name, bus, position, latitude, longitude")
        .HasRange(ItemKind::TextBox, 0, 3, "unit words, result line")
        .HasRange(ItemKind::Button, 2, 4, "layer, GPS to local, local to GPS")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(c.Check(), "");
}

TEST_F(NodeInterface, FormShowsMetresAndRefusesABadLatitude) {
    g_EnglishUnits = 0;
    auto n = Node(3, 4);
    n->dLatitude = 0.5;
    n->GeometryToParameters();
    // The unreadable latitude makes the form refuse this OK and open again, so the 6 typed for x
    // is dropped while the bus name survives.
    Then([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(2)->GetText(), "3.000");
        form.EditBox(1)->SetText("BUS7");
        form.EditBox(2)->SetText("6");
        form.EditBox(5)->SetText("Q12");
        return 1;
    });
    Then([](CxDialog& form) {
        // Shown again from the stored position, with the new bus name kept.
        EXPECT_EQ(form.EditBox(2)->GetText(), "3.000");
        EXPECT_EQ(form.EditBox(1)->GetText(), "BUS7");
        form.EditBox(2)->SetText("6");
        return 1;
    });
    EXPECT_EQ(n->Properties(), 1);
    // The parser says what is wrong with the text, then the form which value it is.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "Invalid Latitude Data...");
    EXPECT_EQ(n->sBusName, "BUS7");
    EXPECT_NEAR(n->ptNode.x, 6, 1e-9);
    // The refused text never reached the node. The value has passed through the form's text, hence
    // the wider tolerance.
    EXPECT_NEAR(n->dLatitude, 0.5, 1e-6);
}

TEST_F(NodeInterface, FormCancelAfterARefusalRestoresTheNode) {
    auto n = Node(3, 4);
    n->sBusName = "BUS1";
    // Only this one step is queued, so when the refusal opens the form again there is no step left
    // and it ends as a cancel.
    Then([](CxDialog& form) {
        form.EditBox(1)->SetText("OTHER");
        form.EditBox(7)->SetText("Q5");
        return 1;
    });
    EXPECT_EQ(n->Properties(), 0);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "Invalid Longitude Data...");
    // The bus name outlives a refusal while the form is open, so cancelling has to put the old one
    // back.
    EXPECT_EQ(n->sBusName, "BUS1");
    EXPECT_NEAR(n->ptNode.x, 3, 1e-9);
}

}  // namespace
}  // namespace elementtest
