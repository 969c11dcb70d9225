// The properties forms of the fence and the steel post array: what each form must hold, and each
// run as a user would, through the form runner that answers with the test's steps: the post table
// (growing past any fixed size, a row editor that refuses non-numbers), the preview and the
// refusals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/lengthunits.h"
#include "elements/formbinding.h"
#include "elements/grd_ge04.h"
#include "elements/grd_ge43.h"
#include "forms/cxbutton.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/testing/formcontract.h"
#include "platform/testing/recordingdc.h"
#include "solver/m139slvr.h"
#include "tests/elements/conductorfixture.h"
#include "tests/elements/optionsmodel.h"

namespace {

using forms::ItemKind;
using forms::testing::FormContract;
using ::testing::ElementsAre;

// Runs the properties forms of GRD_GE04 and GRD_GE43 from queued steps, where one step stands for
// one opening of a form or of its row editor and returns 1 for OK or 2 for Cancel. Steps must be
// queued before Properties() is called, which uses them up in order; a refused OK opens the form
// again and takes the next step. A row editor opened inside a step takes the following one while
// the outer step waits. Bound turns an element's own field list into edit box requirements, so the
// form contract follows the fields the element binds.
FormContract Bound(const char* file, std::span<const elementform::ParameterField> fields) {
    FormContract c(std::string("Devices/M139/") + file + ".DFE");
    for (const elementform::ParameterField& field : fields)
        c.Has(ItemKind::EditBox, field.editBox, field.label);
    return c;
}

TEST(PostArrayForms, InstalledFormsKeepTheirContracts) {
    FormContract fence = Bound("GRD_GE04", GRD_GE04::FormFields());
    fence.HasRange(ItemKind::EditBox, 0, 4, "name, depth, length, spacing, group")
        .HasRange(ItemKind::TextBox, 0, 2, "title, equivalent, preview text")
        .HasRange(ItemKind::Button, 0, 5, "insert, delete, preview, layer, conductor")
        .Type(CxButton::kPush)
        .Has(ItemKind::Table, 0, "post points")
        .Has(ItemKind::DrawBox, 0, "preview")
        .HasOkButton()
        .HasCancelButton();
    // Check returns its complaints as text, so an empty string means that the form holds what was
    // asked for, and a failure prints the difference.
    EXPECT_EQ(fence.Check(), "");
    FormContract steel = Bound("GRD_GE43", GRD_GE43::FormFields());
    // Button numbers differ between the two forms: deletion is button 1 on the fence form and
    // button 4 here, and the equivalent search stands apart as button 8.
    steel.HasRange(ItemKind::EditBox, 0, 6, "name, group, diameter, depths, length, spacing")
        .HasRange(ItemKind::TextBox, 0, 7, "units, preview text, equivalent")
        .HasRange(ItemKind::Button, 0, 5, "insert, layer, conductor, delete, apply")
        .Type(CxButton::kPush)
        .Has(ItemKind::Button, 8, "equivalent search")
        .Type(CxButton::kPush)
        .Has(ItemKind::Table, 0, "post points")
        .Has(ItemKind::DrawBox, 0, "preview")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(steel.Check(), "");
}

// Steps of a form's run.
std::string Edit(CxDialog& form, int box) {
    return form.EditBox(box)->GetText();
}
// This only changes the box's text. The tests see a bad value refused once the step returns 1, not
// while it is typed.
void Type(CxDialog& form, int box, const std::string& text) {
    form.EditBox(box)->SetText(text);
}
void Click(CxDialog& form, int button) {
    // Calls the handler directly with the form and its owner, so the button must have a handler
    // set.
    form.Button(button)->m_onClick(&form, form.m_owner);
}
void Select(CxDialog& form, int row) {
    // Rows count from 0 here, while messages to the user count them from 1.
    form.Table(0)->SelectRow(row);
}
/// Paints the preview box into a recording context.
void Paint(CxDialog& form, platform::testing::RecordingDc& dc) {
    // The box size is fixed at 400 by 300, so the drawing does not depend on a real window.
    form.DrawBox(0)->m_onPaint(&dc, &form, form.m_owner, 0, 0, 400, 300);
}

// The helpers take points in feet and return elements whose geometry is already built, ready for
// Properties().
class PostArrayFormRuns : public elementtest::ConductorTest {
protected:
    void SetUp() override {
        ConductorTest::SetUp();
        // Steel names this 2 inch size, so the library must hold it before an element is made.
        UseTestLibrary({{"2INCH", 2.0}});
    }
    // Steps are used in the order they are added, including those meant for a row editor.
    void Then(elementtest::ScriptedForms::Step step) { m_forms->steps.push_back(std::move(step)); }
    std::unique_ptr<GRD_GE04> Fence(std::vector<std::pair<double, double>> feet) {
        auto fence = Make<GRD_GE04>();
        // Burial depth 2.5, post length 10.5 and spacing 10, all in feet, then the point count.
        std::vector<double> p = {2.5, 10.5, 10, static_cast<double>(feet.size())};
        for (const auto& [x, y] : feet)
            p.insert(p.end(), {x, y});
        fence->vParameters = p;
        // The count is kept beside the vector and must be brought into line with it before the
        // geometry is built.
        fence->nParameters = static_cast<int>(p.size());
        fence->ParametersToGeometry();
        return fence;
    }
    std::unique_ptr<GRD_GE43> Steel(std::vector<std::pair<double, double>> feet) {
        auto steel = Make<GRD_GE43>();
        steel->sCondName = "TESTCU";
        steel->sCondSize = "2INCH";
        // Here the point count comes first. The 20 is the post spacing in feet, and the final 0 is
        // the stored logarithm of the equivalent value.
        std::vector<double> p = {static_cast<double>(feet.size()), 3, 3, 20, 8, 2, 0};
        for (const auto& [x, y] : feet)
            p.insert(p.end(), {x, y});
        steel->vParameters = p;
        steel->nParameters = static_cast<int>(p.size());
        steel->ParametersToGeometry();
        return steel;
    }
};

TEST_F(PostArrayFormRuns, FenceTableRowsPreviewAndRowEditor) {
    auto fence = Fence({{0, 0}, {50, 0}, {100, 0}, {100, 40}});
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "Fence Post Coordinates (feet)");
        EXPECT_EQ(form.Table(0)->m_columnHeads[0], "X (feet)");
        EXPECT_EQ(form.Table(0)->m_rows, 4);
        Select(form, 1);
        // Button 0 inserts a copy of the selected row below it, giving a second (50, 0) for the
        // row editor to change.
        Click(form, 0);
        EXPECT_EQ(form.Table(0)->m_rows, 5);
        EXPECT_EQ(form.Table(0)->GetCell(2, 0), "50.000") << "row 2 copied after itself";
        // The two editor steps queued below run inside this call, so row 3 already holds its new
        // value when the preview is painted.
        form.Table(0)->m_onDoubleClick(&form, form.m_owner, 2, 0);
        platform::testing::RecordingDc dc;
        // The height shown is the part of the post above ground: 10.5 - 2.5 = 8 feet.
        Paint(form, dc);
        // Row 3 is now (50, 20): 50 + 20 + 53.852 + 40 ft.
        EXPECT_EQ(form.TextBox(2)->m_text, "Length: 163.852 ft, Height: 8.000 ft");
        return 1;
    });
    // The row editor on row 3: a text that is not a number is refused, then a number is taken.
    Then([](CxDialog& editor) {
        EXPECT_EQ(editor.m_formName, "GRD_COORD2");
        EXPECT_EQ(Edit(editor, 0), "50.000");
        Type(editor, 1, "north");
        // OK on a text that is not a number gives one message and opens the editor again instead
        // of closing it.
        return 1;
    });
    Then([](CxDialog& editor) {
        EXPECT_EQ(Edit(editor, 1), "north") << "opens again with what was typed";
        Type(editor, 1, "20");
        return 1;
    });
    EXPECT_EQ(fence->Properties(), 1);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Y of row 3 must be a number (\"north\")"));
    // Box 0 was left alone, so x stays 50 while y becomes 20. After OK the record also has one
    // value behind its points, here 0.
    EXPECT_THAT(fence->vParameters, ::testing::Pointwise(::testing::DoubleNear(1e-9),
                                                         std::vector<double>{2.5, 10.5, 10, 5, 0, 0, 50, 0,
                                                                             50, 20, 100, 0, 100, 40, 0}));
}

TEST_F(PostArrayFormRuns, FenceTableGrowsPastTwoHundredFiftySixPoints) {
    std::vector<std::pair<double, double>> path;
    for (int i = 0; i < 300; ++i)
        path.emplace_back(10.0 * i, 0.0);
    auto fence = Fence(path);
    Then([](CxDialog& form) {
        EXPECT_EQ(form.Table(0)->m_rows, 300);
        // The last row is the edge case: its copy goes after the end of the table and repeats the
        // final point, and OK still accepts that span of no length.
        Select(form, 299);
        Click(form, 0);
        EXPECT_EQ(form.Table(0)->m_rows, 301);
        return 1;
    });
    EXPECT_EQ(fence->Properties(), 1);
    // The stored count and the vertices must agree, so both are checked.
    EXPECT_EQ(fence->vParameters[GRD_GE04::Param::kVertexCount], 301);
    EXPECT_EQ(fence->vVertices.size(), 301u);
}

TEST_F(PostArrayFormRuns, FenceRefusalsAndCancel) {
    auto fence = Fence({{0, 0}, {100, 0}});
    struct Case {
        const char* name;
        int box;
        const char* text;
        const char* message;
        // Numbers come back formatted to three decimals, so 1e-9 reads "0.000", while a text that
        // could not be read comes back as typed.
        const char* reopened;  ///< the box's text when the form opens again
    };
    // For the spacing limit, 100 feet at 1e-9 feet would need about 1e11 posts, far above 20000.
    const Case cases[] = {
        {"burial depth 0", 1, "0", "ERROR: Burial depth must be positive.", "0.000"},
        {"spacing 0", 3, "0", "ERROR: Post spacing must be positive.", "0.000"},
        {"spacing too fine", 3, "1e-9", "ERROR: A span holds more than 20000 posts at this spacing.",
         "0.000"},
        {"not a number", 2, "tall", "ERROR: Post length must be a number (\"tall\")", "tall"},
    };
    for (const Case& c : cases) {
        // Messages from the previous case would otherwise be counted with this one's.
        m_user.Get()->Clear();
        // Capturing the case by reference works because Properties() runs the step within the same
        // loop pass.
        Then([&c](CxDialog& form) {
            Select(form, 0);
            // Button 1 deletes. With two points left the row stays, as fewer would leave no span.
            Click(form, 1);
            EXPECT_EQ(form.Table(0)->m_rows, 2) << "a path keeps two points";
            // The extra row gives Cancel a changed table to undo, besides the typed value.
            Click(form, 0);
            Type(form, c.box, c.text);
            return 1;
        });
        Then([&c](CxDialog& form) {
            EXPECT_EQ(Edit(form, c.box), c.reopened) << c.name;
            // Cancel follows a refused OK here, so the values from that attempt must be undone
            // too.
            return 2;
        });
        EXPECT_EQ(fence->Properties(), 0) << c.name;
        EXPECT_THAT(Messages(), ElementsAre(c.message)) << c.name;
        // The eight original values return, without the extra one that an accepted form adds.
        EXPECT_THAT(fence->vParameters, ElementsAre(2.5, 10.5, 10, 2, 0, 0, 100, 0))
            << c.name << ": Cancel restores";
    }
}

TEST_F(PostArrayFormRuns, FenceShowsMetresAndStoresFeet) {
    // Zero switches the forms to metres, while vParameters stays in feet.
    g_EnglishUnits = 0;
    auto fence = Fence({{10, 0}, {20, 0}});
    Then([](CxDialog& form) {
        EXPECT_EQ(form.Table(0)->GetCell(0, 0), "3.048");
        // 2.5 feet * 0.3048 = 0.762 m.
        EXPECT_EQ(Edit(form, 1), "0.762");
        form.Table(0)->m_onDoubleClick(&form, form.m_owner, 1, 0);
        return 1;
    });
    Then([](CxDialog& editor) {
        // 9.144 / 0.3048 = 30 feet, the value expected in the record.
        Type(editor, 0, "9.144");
        return 1;
    });
    EXPECT_EQ(fence->Properties(), 1);
    // The offset of 2 skips the first point's x and y and reaches the x of the second.
    EXPECT_NEAR(fence->vParameters[GRD_GE04::Param::kVertices + 2], 30.0, 1e-9);
    // The depth was not edited, so it must survive the trip to metres and back.
    EXPECT_NEAR(fence->vParameters[GRD_GE04::Param::kDepth], 2.5, 1e-9);
}

TEST_F(PostArrayFormRuns, SteelPreviewShowsEveryPostAndCancelRestoresThePath) {
    auto steel = Steel({{0, 0}, {100, 0}});
    Then([](CxDialog& form) {
        // 100 feet at a spacing of 20 gives five intervals, too few for an equivalent value to be
        // shown.
        EXPECT_EQ(form.TextBox(2)->m_text, "N/A") << "five intervals are not many";
        platform::testing::RecordingDc dc;
        Paint(form, dc);
        // Posts stand at 0, 20, 40, 60, 80 and 100 feet: one more than there are intervals.
        EXPECT_EQ(dc.Forms("Ellipse").size(), 6u) << "five along the span and one at its end";
        EXPECT_EQ(form.TextBox(1)->m_text, "Length: 100.000 feet");
        Select(form, 0);
        // Inserts a third point so that Cancel has a path to restore.
        Click(form, 0);
        return 2;
    });
    EXPECT_EQ(steel->Properties(), 0);
    EXPECT_EQ(steel->vVertices.size(), 2u);
    // Both points have x = 5, so the path has no width, and a scale taken from the width alone
    // would divide by zero.
    auto upright = Steel({{5, 0}, {5, 60}});
    Then([](CxDialog& form) {
        platform::testing::RecordingDc dc;
        Paint(form, dc);
        EXPECT_EQ(dc.Forms("LineTo").size(), 1u) << "a path of one x still has a finite scale";
        return 2;
    });
    upright->Properties();
}

TEST_F(PostArrayFormRuns, SteelRefusalsReopenWithTheValuesApplied) {
    auto steel = Steel({{0, 0}, {100, 0}});
    Then([](CxDialog& form) {
        // Each of the first four steps ends with one bad value, and the next step corrects it
        // before going on, so every OK yields exactly one message.
        Type(form, 3, "0");
        return 1;
    });
    Then([](CxDialog& form) {
        // The refused value was applied to the element, so the form shows it again as a formatted
        // number, not as the typed "0".
        EXPECT_EQ(Edit(form, 3), "0.000");
        Type(form, 3, "3");
        Type(form, 6, "-1");
        return 1;
    });
    Then([](CxDialog& form) {
        Type(form, 6, "1.5");
        Type(form, 5, "0");
        return 1;
    });
    Then([](CxDialog& form) {
        Type(form, 5, "1e-9");
        return 1;
    });
    Then([](CxDialog& form) {
        // A spacing of 10 feet is valid, so this fifth OK is the one that closes the form.
        Type(form, 5, "10");
        Select(form, 0);
        Click(form, 4);
        EXPECT_EQ(form.Table(0)->m_rows, 2) << "deletion keeps two points";
        return 1;
    });
    EXPECT_EQ(steel->Properties(), 1);
    EXPECT_THAT(Messages(), ElementsAre("ERROR: Burial depth must be positive.",
                                        "ERROR: Equivalent depth must be positive.",
                                        "ERROR: Post spacing must be positive.",
                                        "ERROR: A span holds more than 20000 posts at this spacing."));
    EXPECT_NEAR(steel->dEquivDepth, 1.5 * kMetresPerFoot, 1e-12);
    // The vertices follow the equivalent depth of 1.5 feet from box 6, not the burial depth of 3
    // feet from box 3.
    EXPECT_NEAR(steel->vVertices[1].z, -1.5 * kMetresPerFoot, 1e-12) << "the path lies at the new depth";
}

TEST_F(PostArrayFormRuns, SteelEquivalentSearchStartsAfresh) {
    elementtest::OptionsModel model;
    model.options.iEquivalentMode = 1;
    m_host.solver->ReadFrom(&model);
    // The value the search will find; its natural logarithm is -2.07944, the text expected after
    // the click.
    m_host.equivalentRadius = 0.125;
    // 200 / 20 = 10 intervals, enough for the form to show a number instead of "N/A".
    auto steel = Steel({{0, 0}, {200, 0}});
    // A radius found in another soil must not be taken.
    m_host.solver->StoreEquivalentRadius(0.5, steel->dPostDiameter, steel->dPostSpacing, steel->dBurialDepth,
                                         steel->dPathLength);
    Then([](CxDialog& form) {
        EXPECT_EQ(form.TextBox(2)->m_text, "0.00000") << "ten intervals: the stored logarithm";
        // The stored 0.5 matches this element's sizes, so reusing it would show ln 0.5 = -0.69315.
        // The expected text proves that a new search ran.
        Click(form, 8);
        EXPECT_EQ(form.TextBox(2)->m_text, "-2.07944");
        return 1;
    });
    EXPECT_EQ(steel->Properties(), 1);
    // OK stores the logarithm, not the value itself, in the parameter record.
    EXPECT_NEAR(steel->vParameters[GRD_GE43::Param::kLogEquivalentDiameter], std::log(0.125), 1e-12);
    // The options model is local to this test, so the solver is given null while the model still
    // exists.
    m_host.solver->ReadFrom(nullptr);
}

}  // namespace
