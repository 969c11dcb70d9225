/*
 * Checks what an element answers through the Electrode interface, using the test conductor as the
 * concrete class. Each test makes conductors on the fixture's host, changes element fields, host
 * layers or a view, and compares the answers with literal values. Visibility and editability
 * combine three sources: the element's page, layer and model flags, the host's layer table, and
 * the view passed to the call. The fixture builds the host and view anew for each test, so changed
 * layers don't carry over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/appdefaults.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "tests/elements/elementfixture.h"

namespace {

using elementtest::ElementTest;
using elementtest::MakeTestConductor;
using elementtest::TestConductor;
using ::testing::ElementsAre;

TEST_F(ElementTest, NewElementTakesItsDefaultsFromTheDirectiveRowAndTheHost) {
    // Must be set before the element is made: the layer is taken from the host at creation, so 7
    // comes back as iGndLayer below.
    m_host.currentLayer = 7;
    auto element = MakeTestConductor(&m_host);
    EXPECT_EQ(element->pDocument, &m_host);
    EXPECT_EQ(element->iPageId, 1);
    EXPECT_EQ(element->dStrikingFactor, 1.0);
    EXPECT_EQ(element->iSelected, 0);
    EXPECT_EQ(element->iDragMode, 0);
    EXPECT_EQ(element->iType, 2);
    EXPECT_EQ(element->sCode, "HOR_CON");
    EXPECT_EQ(element->sClassLabel, "GRD_GE02");
    EXPECT_EQ(element->sName, "Horizontal Ground Conductor");
    EXPECT_EQ(element->iCategory, kCategoryElectrode);
    EXPECT_EQ(element->sGroup, "MAIN-GND");
    EXPECT_EQ(element->sCondName, "COPPER");
    EXPECT_EQ(element->sCondSize, "4/0");
    EXPECT_EQ(element->iGndLayer, 7);
    EXPECT_EQ(element->bGroundingModel, 1);
    EXPECT_EQ(element->nParameters, 5);
    EXPECT_EQ(MakeTestConductor(nullptr)->iGndLayer, 0) << "without a ground model the layer is 0";
}

TEST_F(ElementTest, CloneCopiesTheSharedDataButNotTheIdentityOfTheCopy) {
    auto source = MakeTestConductor(&m_host);
    // Only x and y move; z keeps its default. The source's vParameters are not refreshed here, so
    // the copy can show 20.0 only if cloning converts the geometry itself.
    source->second = {20.0, 5.0, source->second.z};
    source->sName = "Feeder";
    source->sGroup = "G2";
    source->sSdaGroup = "S";
    source->vAuxData = {"a", "b"};
    source->iGndLayer = 4;
    source->iSelectGroup = 3;
    source->iLsaType = 2;
    source->iListIndex = 9;
    source->dGroundLevel = 1.25;
    source->dStrikingFactor = 0.75;
    // These three get values that differ from a new element's 0, 0 and 1; otherwise the checks on
    // the copy could not tell a fresh value from a copied one.
    source->iHighlight = 5;
    source->iSelected = 1;
    source->iPageId = 3;

    auto copy = source->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sName, "Feeder");
    EXPECT_EQ(copy->sGroup, "G2");
    EXPECT_EQ(copy->sSdaGroup, "S");
    EXPECT_THAT(copy->vAuxData, ElementsAre("a", "b"));
    EXPECT_EQ(copy->iGndLayer, 4);
    EXPECT_EQ(copy->iSelectGroup, 3);
    EXPECT_EQ(copy->iLsaType, 2);
    EXPECT_EQ(copy->iListIndex, 9);
    EXPECT_EQ(copy->dGroundLevel, 1.25);
    EXPECT_EQ(copy->dStrikingFactor, 0.75);
    // Geometry is in metres and parameters in feet: second.x = 20.0 becomes about 65.6168 at index
    // 2. The next check converts back, hence a tolerance instead of equality.
    EXPECT_NEAR(copy->vParameters[2], 20.0 * 3.28083989501312, 1e-9)
        << "the geometry went through the parameters";
    EXPECT_NEAR(static_cast<TestConductor&>(*copy).second.x, 20.0, 1e-12);
    EXPECT_EQ(copy->iHighlight, 0) << "highlight, selection and page are the copy's own";
    EXPECT_EQ(copy->iSelected, 0);
    EXPECT_EQ(copy->iPageId, 1);

    // A copy that cleared the target's list before reading the source would lose both entries
    // here, since the two are one object.
    source->CopyTo(*source);
    EXPECT_THAT(source->vAuxData, ElementsAre("a", "b")) << "copying onto itself keeps its lists";
}

TEST_F(ElementTest, VisibilityFollowsPageModelModeAndLayer) {
    m_host.layers[4].iVisible = 0;
    m_host.layers[5].iEditable = 0;
    struct Case {
        const char* name;
        int page;
        int currentPage;
        int layer;
        int modelMode;
        int structural;
        int visible;
        int editable;
    };
    // Model mode 0 filters nothing, 1 shows grounding elements and 2 structural ones. An element
    // on page 3 is shown with its page even though its layer 4 is hidden, while the same layer
    // hides an element on page 1. Page 1 stays visible under page 2 but can't be edited there;
    // page 0 can. bGroundingModel keeps its default 1 in every row, so the last row carries both
    // flags and passes mode 2 through the structural one.
    const Case cases[] = {
        {"ordinary", 1, 1, 0, 0, 0, 1, 1},
        {"page 3 while 2 is shown", 3, 2, 0, 0, 0, 0, 0},
        {"page 3 while 3 is shown", 3, 3, 4, 0, 0, 1, 0},
        {"page 0 is an ordinary page", 0, 2, 0, 0, 0, 1, 1},
        {"page 1 while page 2 is shown", 1, 2, 0, 0, 0, 1, 0},
        {"hidden layer", 1, 1, 4, 0, 0, 0, 0},
        {"visible but locked layer", 1, 1, 5, 0, 0, 1, 0},
        {"plot frame without a layer", 1, 1, -1, 0, 0, 1, 1},
        {"grounding model shown", 1, 1, 0, 1, 0, 1, 1},
        {"structural model shown", 1, 1, 0, 2, 0, 0, 0},
        {"structural element, structural model", 1, 1, 0, 2, 1, 1, 1},
    };
    auto element = MakeTestConductor(&m_host);
    for (const Case& c : cases) {
        // Every input a row names is written again on each pass, so the one shared element carries
        // nothing over from the row before.
        element->iPageId = c.page;
        m_view.iCurrentPage = c.currentPage;
        element->iGndLayer = c.layer;
        m_view.iModelMode = c.modelMode;
        element->bStructuralModel = c.structural;
        EXPECT_EQ(element->IsVisible(m_view, 1, 0), c.visible) << c.name;
        EXPECT_EQ(element->IsEditable(m_view, 1, 0), c.editable) << c.name;
    }
}

TEST_F(ElementTest, TwoViewsOfOneModelSeeTheirOwnPagesAndModels) {
    // Two views of one case show different pages and models at the same time: each answer follows
    // the view asking, never what another view asked last.
    auto grounding = MakeTestConductor(&m_host);
    auto structural = MakeTestConductor(&m_host);
    // A new conductor has the grounding flag set; left at 1, the plan view in mode 1 would show
    // this one too.
    structural->bGroundingModel = 0;
    structural->bStructuralModel = 1;
    structural->iPageId = 0;  // editable on every page
    // Keeps its grounding flag, yet is expected to be visible in the structural view: on page 2
    // the page match decides visibility, and the model mode only blocks editing.
    auto onPageTwo = MakeTestConductor(&m_host);
    onPageTwo->iPageId = 2;
    EditorViewState plan;
    plan.iModelMode = 1;
    EditorViewState structure;
    structure.iCurrentPage = 2;
    structure.iModelMode = 2;

    struct Sight {
        const char* name;
        Electrode* element;
        int visibleInPlan;
        int visibleInStructure;
        int editableInPlan;
        int editableInStructure;
    };
    const Sight sights[] = {
        {"grounding conductor of page 1", grounding.get(), 1, 0, 1, 0},
        {"structural conductor of page 0", structural.get(), 0, 1, 0, 1},
        {"grounding element of page 2: shown on its page, edited only in its model", onPageTwo.get(), 0, 1, 0,
         0},
    };
    for (const Sight& s : sights) {
        // The two views are asked in turn about the same element, so an answer remembered from the
        // plan would surface as a wrong one for the structure.
        EXPECT_EQ(s.element->IsVisible(plan, 1, 0), s.visibleInPlan) << s.name;
        EXPECT_EQ(s.element->IsVisible(structure, 1, 0), s.visibleInStructure) << s.name;
        EXPECT_EQ(s.element->IsEditable(plan, 1, 0), s.editableInPlan) << s.name;
        EXPECT_EQ(s.element->IsEditable(structure, 1, 0), s.editableInStructure) << s.name;
    }
}

TEST_F(ElementTest, LayerFlags) {
    m_host.layers[1].iActive = 0;
    m_host.layers[2].iVisible = 0;
    m_host.layers[3].iEditable = 0;
    auto element = MakeTestConductor(&m_host);
    struct Case {
        int layer;
        int locked;
        int inactive;
    };
    // A hidden layer (2) counts as locked just like a non-editable one (3), while an inactive
    // layer (1) is not locked. Layer numbers -1 and 256 must answer unlocked and active.
    for (const Case& c :
         {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{3, 1, 0}, Case{-1, 0, 0}, Case{256, 0, 0}}) {
        element->iGndLayer = c.layer;
        EXPECT_EQ(element->IsLayerLocked(), c.locked) << c.layer;
        EXPECT_EQ(element->IsLayerInactive(), c.inactive) << c.layer;
        EXPECT_EQ(element->GetLayerActiveFlag(), c.inactive ? 0 : 1) << c.layer;
    }
    // With answers of 0 or 1, a sum of 2 needs both views 1 and 4 to be plan views, and a sum of 0
    // needs neither 2 nor 3 to be.
    EXPECT_EQ(element->IsPlanView(1) + element->IsPlanView(4), 2);
    EXPECT_EQ(element->IsPlanView(2) + element->IsPlanView(3), 0);
}

TEST_F(ElementTest, LimitsCheckIncludesTheBoundary) {
    auto element = MakeTestConductor(&m_host);
    struct Case {
        double x;
        double y;
        int inside;
    };
    // Only the second point moves, so one point outside is enough to fail. The limit is inclusive
    // on both signs: 50000.0 and -50000.0 pass, half a unit further does not. A second argument of
    // 0 switches the check off, so even 50000.5 passes.
    for (const Case& c :
         {Case{50000.0, 0.0, 1}, Case{50000.5, 0.0, 0}, Case{0.0, -50000.0, 1}, Case{0.0, -50000.5, 0}}) {
        element->second = {c.x, c.y, 0.0};
        EXPECT_EQ(element->IsInsideLimits(nullptr, 1), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(element->IsInsideLimits(nullptr, 0), 1) << "no check, no limit";
    }
}

TEST_F(ElementTest, BasePropertiesSaysItHasNoFormAndChangesNothing) {
    auto element = MakeTestConductor(&m_host);
    const std::vector<double> before = element->vParameters;
    const std::string name = element->sName;
    EXPECT_EQ(element->Properties(), 0);
    // ElementsAre demands exactly this one message, so a repeated or additional one fails as well.
    EXPECT_THAT(Messages(), ElementsAre("Properties Dialog for this object has not been implemented"));
    EXPECT_EQ(element->vParameters, before);
    EXPECT_EQ(element->sName, name);
}

TEST_F(ElementTest, DescriptionNamesConductorAndGroup) {
    auto element = MakeTestConductor(&m_host);
    std::string text;
    element->GetDescription(text);
    // The text is put together from sName, sCondName, sCondSize and sGroup, here still at the
    // values a new conductor starts with.
    EXPECT_EQ(text, "Horizontal Ground Conductor, Cond: COPPER, Size: 4/0, Group: MAIN-GND");
}

}  // namespace
