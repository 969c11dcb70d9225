// The lightning forms: options and map, the shielding-angle options and the two reports.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "elements/lsashielditem.h"
#include "forms/cxbutton.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "ground/lsaforms.h"
#include "ground/lsaresults.h"
#include "ground/shieldingangle.h"
#include "tests/ground/groundfixture.h"
#include "tests/ground/lsatestelements.h"

namespace groundtest {
namespace {

using forms::ItemKind;

/// Two data sets; the second written with a lower-case code.
constexpr const char* kLibrary =
    "! test library\n"
    "DATA_SET GLOBAL\nNAME Wide\nQUANTITY MAGNITUDE\n"
    "SAMPLE 1 1.0 0.0\nSAMPLE 2 0.5 31.0\nSAMPLE 3 0.0 200.0\nEND_QUANTITY\n"
    "QUANTITY RISE_TIME\nSAMPLE 1 1.0 0.5\nSAMPLE 2 0.0 20.0\nEND_QUANTITY\nEND_DATA_SET\n"
    "DATA_SET north\nNAME Northern\nQUANTITY MAGNITUDE\n"
    "SAMPLE 1 1.0 0.0\nSAMPLE 2 0.0 120.0\nEND_QUANTITY\nEND_DATA_SET\nEND\n";

// A position without an item counts as not visible, so a true result proves both that the item
// exists and that it is shown.
bool Visible(const CxDialog& form, ItemKind kind, int position) {
    const CxObject* item = form.ItemAt(kind, position);
    return item != nullptr && item->m_visible != 0;
}

// Gives each test its own library file in the fixture's folder and an empty g_LsaResults. That
// store is global, so whatever one test publishes would otherwise be seen by the next one in the
// same process.
class LsaForms : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        m_library = m_folder.File("keraunos.lib");
        commontest::WriteBytes(m_library, kLibrary);
        g_LsaResults.Clear();
    }
    void TearDown() override {
        // Done before the base teardown, so that the global store lets go of results whose
        // elements were built on this test's model.
        g_LsaResults.Clear();
        GroundTest::TearDown();
    }
    std::string m_library;
    CLsa m_lsa;
};

// Checks the form files alone, without opening a form. Each contract lists item kinds with their
// positions, and the other tests here reach items by those same positions, so moving an item in a
// form file shows up here first.
TEST(LsaFormFiles, KeepTheirContracts) {
    using forms::testing::FormContract;
    FormContract options("APPS/LSA/LSA_OPTIONS.DFE");
    // Buttons 2 to 8 form one radio group of seven, and the place within the group is the model
    // number: button 2 is model 0 and button 6 is model 4. Inserting a button among them would
    // shift the models.
    options.HasRange(ItemKind::EditBox, 0, 4, "levels, steps and currents")
        .Has(ItemKind::Button, 2, "first striking-distance model")
        .Type(CxButton::kRadioFirst)
        .HasRange(ItemKind::Button, 3, 8, "striking-distance models")
        .Type(CxButton::kRadio)
        .Has(ItemKind::Button, 9, "striking factor")
        .Type(CxButton::kCheckBox)
        .HasRange(ItemKind::Button, 10, 16, "distribution, map, isokeraunic kind, step kind")
        .Has(ItemKind::Table, 0, "data sets")
        .HasRange(ItemKind::Plot, 0, 1, "striking distance, distribution")
        .HasRange(ItemKind::TextBox, 0, 4, "read-outs, largest crest current")
        .HasOkButton()
        .HasCancelButton();
    FormContract map("APPS/LSA/LSA_MAP.DFE");
    map.HasRange(ItemKind::Button, 0, 2, "pages").HasOkButton();
    FormContract shielding("APPS/LSA/SHLDANG_OPTIONS.DFE");
    // The groups split the edit boxes by height, not by inner and outer: boxes 0 and 2 (low) are
    // group 0, boxes 1 and 3 (high) are group 1. The high pair can thus be hidden together when
    // the angles are constant.
    shielding.Has(ItemKind::Button, 0, "apply")
        .Type(CxButton::kPush)
        .HasRange(ItemKind::Button, 2, 3, "constant or varying angles")
        .Has(ItemKind::EditBox, 0, "inner, low")
        .Group(0)
        .Has(ItemKind::EditBox, 2, "outer, low")
        .Group(0)
        .Has(ItemKind::EditBox, 1, "inner, high")
        .Group(1)
        .Has(ItemKind::EditBox, 3, "outer, high")
        .Group(1)
        .HasCancelButton();
    FormContract table("APPS/LSA/LSA_REP1.DFE");
    table.Has(ItemKind::EditBox, 0, "title")
        .HasRange(ItemKind::TextBox, 0, 1, "level, total")
        .Has(ItemKind::Table, 0);
    FormContract plot("APPS/LSA/LSA_REP2.DFE");
    plot.Has(ItemKind::EditBox, 0, "title")
        .HasRange(ItemKind::TextBox, 0, 1, "level, total")
        .Has(ItemKind::Plot, 0);
    // Check returns an empty string when the contract holds and otherwise a text saying what
    // differs, so comparing with "" puts that text in the failure next to the form's path.
    for (const FormContract* c : {&options, &map, &shielding, &table, &plot})
        EXPECT_EQ(c->Check(), "") << c->Path();
}

// The lambda plays the user while the form is open. Its return value is the form's result, 1 for
// OK and 2 for Cancel, and EditLsaOptions turns these into 1 and 0.
TEST_F(LsaForms, OptionsOkKeepsTheLimitedValuesInTheModel) {
    // An empty result is published first because SetUp has just cleared the store. Without it the
    // check for nullptr at the end would pass even if OK cleared nothing.
    g_LsaResults.Publish(std::make_shared<LsaResults>());
    ScopedRunner runner([](CxDialog& form) {
        EXPECT_EQ(form.EditBox(0)->GetText(), "100.000");
        EXPECT_EQ(form.EditBox(1)->GetText(), "15.0");
        EXPECT_EQ(form.EditBox(4)->GetText(), "20");
        EXPECT_EQ(form.GetRadioSelection({2, 3, 4, 5, 6, 7, 8}), 1);
        EXPECT_EQ(form.Table(0)->GetSelection(), 0);
        EXPECT_EQ(form.Plot(1)->m_title, "Crest Value - Wide");
        // The largest crest current is the last sample of the set's MAGNITUDE quantity: 200 for
        // Wide, 120 for Northern.
        EXPECT_EQ(form.TextBox(4)->m_text, "200.00");
        // The other data set, picked in the table, is loaded and plotted at once.
        form.Table(0)->SelectRow(1);
        // The test calls the select handler itself after setting the row, since it is the handler
        // that loads the set and refreshes the plot and the read-out.
        form.Table(0)->m_onSelect(&form, form.m_owner);
        EXPECT_EQ(form.Plot(1)->m_title, "Crest Value - Northern");
        EXPECT_EQ(form.TextBox(4)->m_text, "120.00");
        // Both entries lie outside their limits on purpose. The 150 steps come back from the model
        // as 100, and the level 0.01 comes back as 0.1.
        form.EditBox(4)->SetText("150");
        form.EditBox(0)->SetText("0.01");
        form.SetRadioSelection({2, 3, 4, 5, 6, 7, 8}, 4);
        return 1;
    });
    EXPECT_EQ(EditLsaOptions(m_lsa, m_model, m_library), 1);
    const LightningParameters& p = m_model.lightning;
    EXPECT_EQ(p.nCrestSteps, 100);
    EXPECT_DOUBLE_EQ(p.dIsokerLevel, 0.1);
    EXPECT_EQ(p.iStrikingDistanceOpt, 4);
    // The library spells this code "north"; the model keeps it in upper case.
    EXPECT_EQ(p.sCrestCode, "NORTH");
    EXPECT_EQ(g_LsaResults.Get(), nullptr) << "results of other parameters are forgotten";
    // The streamed Messages()[0] is evaluated only when the check fails, which is when the list
    // has at least one entry.
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

TEST_F(LsaForms, OptionsCancelLeavesModelAndParameters) {
    // Seven differs from the 20 steps a new model shows, so a form that wrote its defaults back on
    // Cancel would be noticed.
    m_model.lightning.nCrestSteps = 7;
    const LightningParameters before = m_model.lightning;
    ScopedRunner runner([](CxDialog& form) {
        form.EditBox(4)->SetText("30");
        // The change handler runs with 30 entered, so the form has already reacted to the new
        // value when it is cancelled.
        form.EditBox(4)->m_onChange(&form, form.m_owner);
        form.Button(9)->SetCheck(1);
        return 2;
    });
    EXPECT_EQ(EditLsaOptions(m_lsa, m_model, m_library), 0);
    EXPECT_EQ(m_model.lightning, before);
    // The test gave the 7 steps to the model and not to m_lsa, so this equality also shows that
    // EditLsaOptions takes the model's parameters over into m_lsa and leaves them there after
    // Cancel.
    EXPECT_EQ(m_lsa.params, before);
}

// Compares the plot's last point with formulas worked in metres and divided by 0.3048. For IEEE
// (1985) at 200 kA, 8 x 200^0.65 is about 250 m, so the curve must end near 822 ft.
TEST_F(LsaForms, StrikingDistancePlotFollowsTheModelInFeet) {
    struct Case {
        const char* name;
        int model;
        double (*distance)(double);  // metres at 100 m height
    };
    const Case cases[] = {
        {"IEEE (1985)", 1, [](double i) { return 8 * std::pow(i, 0.65); }},
        {"Love", 4, [](double i) { return 10 * std::pow(i, 0.65); }},
        {"Eriksson", 2, [](double i) { return 0.84 * std::pow(100.0, 0.6) * std::pow(i, 0.74); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The model is set before the form opens, because the form takes its first selection and
        // plot from there.
        m_model.lightning.iStrikingDistanceOpt = test.model;
        m_model.lightning.nCrestSteps = 5;
        ScopedRunner runner([&](CxDialog& form) {
            const CxPlot& plot = *form.Plot(0);
            EXPECT_EQ(plot.m_title, test.name);
            EXPECT_EQ(plot.m_curveCount, 2);
            // The first curve has 50 points whatever the settings. The second has one point per
            // crest step, here 5.
            EXPECT_EQ(plot.m_curves[0].pointCount, 50);
            EXPECT_EQ(plot.m_curves[1].pointCount, 5);
            for (const PlotCurve* curve : {&plot.m_curves[0], &plot.m_curves[1]}) {
                const int last = curve->pointCount - 1;
                EXPECT_DOUBLE_EQ(curve->x[last], 200.0);
                EXPECT_NEAR(curve->y[last], test.distance(200.0) / 0.3048, 1e-9);
            }
            // Equal current steps from 5 to 200 kA over 5 points leave 4 intervals, so the second
            // point is 5 + 195 / 4 = 53.75.
            EXPECT_DOUBLE_EQ(plot.m_curves[1].x[1], 5.0 + 195.0 / 4);
            return 2;
        });
        EditLsaOptions(m_lsa, m_model, m_library);
    }
}

// Walks through the three pages and notes, for each, the groups of the status boxes that are
// visible. The checks come after the form has closed.
TEST_F(LsaForms, MapShowsOnePageAtATime) {
    std::vector<std::vector<int>> shown;
    ScopedRunner runner([&](CxDialog& form) {
        for (int page = 0; page < 3; ++page) {
            form.SetRadioSelection({0, 1, 2}, page);
            // Setting the radio selection is followed by a direct call of the click handler, which
            // does the showing and hiding.
            form.Button(page)->m_onClick(&form, form.m_owner);
            std::vector<int> visible;
            // Starts at 1, so status box 0 takes no part in the page check.
            for (int s = 1; s < form.ItemCount(ItemKind::StatusBox); ++s)
                if (Visible(form, ItemKind::StatusBox, s))
                    visible.push_back(form.ItemAt(ItemKind::StatusBox, s)->m_group);
            shown.push_back(visible);
        }
        return 1;
    });
    ShowLsaMapForm(nullptr);
    // Stops the test if the runner did not go through all pages, since shown[page] would then be
    // read past its end.
    ASSERT_EQ(shown.size(), 3u);
    for (int page = 0; page < 3; ++page) {
        // A page with no visible box would pass the group loop below without a single comparison,
        // hence the separate check.
        EXPECT_FALSE(shown[page].empty());
        for (int group : shown[page])
            EXPECT_EQ(group, page + 1) << page;
    }
}

/// Results of one crest step over three masts: the first two on layer 0, the third on layer 1.
class LsaReports : public LsaForms {
protected:
    // The base SetUp must run first: it clears g_LsaResults and would otherwise drop the results
    // published at the end.
    void SetUp() override {
        LsaForms::SetUp();
        auto results = std::make_shared<LsaResults>();
        // The results hold plain pointers to the masts. This shared vector owns the masts and is
        // stored in the results as well, so they live as long as any holder of the results.
        auto owner = std::make_shared<std::vector<std::unique_ptr<Electrode>>>();
        const char* names[] = {"M1", "M2", "M3"};
        for (int i = 0; i < 3; ++i) {
            owner->push_back(lsatest::Mast(&m_model, 10.0 * i, 0, 10));
            // The list positions are 4, 5 and 6 while the indices within the results are 0, 1 and
            // 2, so code that confuses the two gives wrong titles and areas.
            owner->back()->SetListIndex(i + 4);
            results->elements.push_back(owner->back().get());
            results->names.push_back(names[i]);
            results->layers.push_back(i < 2 ? 0 : 1);
        }
        results->owner = owner;
        results->crest = {10.0};
        results->step = {2.0};
        results->counts = {0, 3};
        // The last value of a record is the index of the mast it belongs to. With a step of 2.0 a
        // record stands for 2 x 2 = 4 square metres, so all three give 12 and the third mast alone
        // gives 4.
        results->records = {{{}, {}, 0}, {{}, {}, 0}, {{}, {}, 2}};
        results->isokeraunicLevel = 100.0;
        m_results = results;
        g_LsaResults.Publish(results);
    }
    static std::string Layer(int layer) { return layer == 0 ? "Yard" : "Line"; }
    std::shared_ptr<const LsaResults> m_results;
};

// Positions in the element list are first turned into indices within the results, then into a
// title. Position 6 is a single mast but covers its layer whole, so it is called "Line" and not
// "M3"; position 5 is half a layer and takes the mast's own name. No positions, or only unknown
// ones such as 99, mean all structures.
TEST_F(LsaReports, TitleNamesTheLayersCoveredWhole) {
    struct Case {
        std::vector<int> positions;
        const char* title;
    };
    const Case cases[] = {
        {{}, "All Structures"},
        {{4, 5, 6}, "All Structures"},
        {{4, 5}, "Yard"},
        {{6}, "Line"},
        {{4, 6}, "Line + Misc. Components"},
        {{5}, "M2"},
        {{99}, "All Structures"},
    };
    for (const Case& test : cases) {
        const std::vector<int> selection = LsaReportSelection(*m_results, test.positions);
        EXPECT_EQ(LsaReportTitle(*m_results, selection, Layer), test.title) << test.title;
    }
    // Two elements of a layer of three, and none whole.
    LsaResults three = *m_results;
    // Works on a copy, because the published results are shared and const. The indices 0 and 1
    // below are already indices within the results, not list positions.
    three.layers = {0, 0, 0};
    EXPECT_EQ(LsaReportTitle(three, {0, 1}, Layer), "...Enter Title...");
}

TEST_F(LsaReports, TableAndPlotShowAreasAndStrikesOfTheSelection) {
    // One step: all strikes in the band, 100 days x 0.12 per km2 and day.
    struct Case {
        std::vector<int> positions;
        double area;
    };
    const Case cases[] = {{{}, 12.0}, {{6}, 4.0}};
    for (const Case& test : cases) {
        // The area is divided by 1e6 to turn square metres into square kilometres: 100 x 0.12 x 12
        // / 1e6 = 0.000144 strikes for all masts and 0.000048 for the third alone.
        const double strikes = 100 * 0.12 * test.area / 1e6;
        ScopedRunner runner([&](CxDialog& form) {
            const CxPinax& table = *form.Table(0);
            EXPECT_EQ(table.GetCell(0, 0), "10.00");
            EXPECT_EQ(table.GetCell(0, 1), common::CFormat("%.1f", test.area));
            EXPECT_EQ(table.GetCell(0, 2), common::CFormat("%.6f", strikes));
            EXPECT_EQ(form.TextBox(0)->m_text, "Isokeraunic Level: 100.00");
            // The total has five decimals where the table cell has six, so 0.000144 reads
            // "0.00014" here.
            EXPECT_EQ(form.TextBox(1)->m_text, common::CFormat("%.5f", strikes));
            return 1;
        });
        EXPECT_EQ(ShowLsaReport(LsaReport::StrikeTable, test.positions, Layer), 1);
        // Declared while the first runner still exists; it answers for the plot report, and the
        // two are undone in reverse order at the end of the loop body.
        ScopedRunner plotRunner([&](CxDialog& form) {
            const CxPlot& plot = *form.Plot(0);
            EXPECT_EQ(plot.m_curveCount, 2);
            EXPECT_DOUBLE_EQ(plot.m_curves[0].y[0], strikes);
            EXPECT_DOUBLE_EQ(plot.m_curves[1].y[0], test.area);
            // The area goes on the right axis, as 12 and 0.000144 could not be read on one scale.
            EXPECT_EQ(plot.m_curves[1].rightAxis, 1);
            return 1;
        });
        EXPECT_EQ(ShowLsaReport(LsaReport::StrikePlot, test.positions, Layer), 1);
    }
}

// Uses the plain fixture, whose store is empty. The runner fails the test if a form is opened at
// all, so the refusal has to come before that point.
TEST_F(LsaForms, ReportsRefuseWithoutResults) {
    ScopedRunner runner([](CxDialog&) {
        ADD_FAILURE() << "no form without results";
        return 1;
    });
    EXPECT_EQ(ShowLsaReport(LsaReport::StrikeTable, {}, [](int) { return std::string(); }), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Ligtning Shielding Analysis has not been performed"});
}

/// Keeps the modeless forms it is given, as a window would.
class KeepingRunner final : public forms::FormRunner {
public:
    int RunModal(CxDialog&) override { return 2; }
    // Takes ownership, so the form stays alive after the call that showed it has returned and the
    // test can go on working with it.
    void ShowModeless(std::unique_ptr<CxDialog> form) override { forms.push_back(std::move(form)); }
    std::vector<std::unique_ptr<CxDialog>> forms;
};

// Follows one modeless form through its life: opening with the defaults, Apply, switching to
// varying angles, a second request to open, and closing.
TEST_F(LsaForms, ShieldingOptionsApplyRunsTheMethodWithTheAnglesEntered) {
    platform::testing::ScopedService<KeepingRunner> runner;
    CShieldingAngle method;
    auto mast = lsatest::Mast(&m_model, 0, 0, 10);
    // With any other value the test mast's GetLsaGeometry returns 0 and adds no shield item, and
    // the method would have nothing to build.
    mast->iLsaType = 2;
    int changes = 0;
    // The first hook supplies the elements to work on, the second is told of a change. Both refer
    // to locals of this test, and the form is cancelled before those go.
    const ShieldingOptionsHooks hooks{[&] { return std::vector<Electrode*>{mast.get()}; },
                                      [&] { ++changes; }};
    ShowShieldingOptions(method, hooks);
    ASSERT_EQ(runner.Get()->forms.size(), 1u);
    CxDialog& form = *runner.Get()->forms[0];
    EXPECT_EQ(OpenShieldingOptions(), &form);
    EXPECT_EQ(form.EditBox(0)->GetText(), "45.000");
    EXPECT_EQ(form.EditBox(3)->GetText(), "15.000");
    EXPECT_FALSE(Visible(form, ItemKind::EditBox, 1)) << "constant angles hide the high-height angles";

    form.EditBox(2)->SetText("30");
    form.Button(0)->m_onClick(&form, form.m_owner);
    const auto items = method.GetItems();
    ASSERT_EQ(items->size(), 1u);
    const Point3D rim = (*items)[0]->triangles[0][2];
    // A 10 m mast with an outer angle of 30 degrees shields a cone whose rim on the ground has the
    // radius 10 x tan(30°), about 5.77 m.
    EXPECT_NEAR(std::hypot(rim.x, rim.y), 10 * std::tan(std::numbers::pi / 6), 1e-9);
    EXPECT_EQ(changes, 1);

    form.SetRadioSelection({2, 3}, 1);
    // Choosing varying angles writes to the method at once, without another Apply, and brings the
    // high-height boxes into view.
    form.Button(3)->m_onClick(&form, form.m_owner);
    EXPECT_EQ(method.angles.varyWithHeight, 1);
    EXPECT_TRUE(Visible(form, ItemKind::EditBox, 1));

    ShowShieldingOptions(method, hooks);
    EXPECT_EQ(runner.Get()->forms.size(), 1u) << "one form at a time";
    form.OnCancel();
    // The runner still holds the form object, so the null result comes from OnCancel and not from
    // the form being destroyed.
    EXPECT_EQ(OpenShieldingOptions(), nullptr);
}

}  // namespace
}  // namespace groundtest
