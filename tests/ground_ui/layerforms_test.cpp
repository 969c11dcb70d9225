// The layers set-up form and the layer selection in their windows, driven as a user would:
// paging, the coupled flags, the column headers, Cancel and OK, titles across pages, the current
// layer, the form's life with its views and model, and the selection of checked layers.

#include <gtest/gtest.h>

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "forms/ui/qtformrunner.h"
#include "ground/layerforms.h"
#include "ground/m139data.h"
#include "platform/api/services.h"
#include "platform/testing/recordingcolordialogs.h"
#include "platform/testing/recordingsound.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/platform/scopeddrawingservices.h"

namespace {

using forms::ui::FormDriver;

/// A view that records what the forms ask of it.
struct RecordingView final : LayerView {
    int repaints = 0;
    std::vector<int> selected;  // -1 for a cleared selection
    void RepaintForLayers() override { ++repaints; }
    // Clearing goes into the same list as selecting, so a test can also check that the clear came
    // before the selections.
    void ClearLayerSelection() override { selected.push_back(-1); }
    void SelectLayerForForm(int layer) override { selected.push_back(layer); }
};

// Buttons of the layers form by row.
int Current(int row) {
    // Buttons 0 and 1 are OK and Cancel, then each row takes six numbers. Row 11 runs from 68 to
    // 73, just below the column headers, which start at 74.
    return 2 + 6 * row;
}
int Active(int row) {
    return 3 + 6 * row;
}
int Visible(int row) {
    return 4 + 6 * row;
}
int Editable(int row) {
    return 5 + 6 * row;
}
int Colour(int row) {
    return 6 + 6 * row;
}
int LineType(int row) {
    return 7 + 6 * row;
}
constexpr int kOk = 0;
constexpr int kCancel = 1;
constexpr int kToggleVisible = 75;
constexpr int kPreviousPage = 77;
constexpr int kNextPage = 78;

// Runs the layers form in a real window over a model and two recording views. The form is the
// global g_LayersForm, so its state is reset on both sides of each test. Tests click and type
// through a FormDriver, then compare the form's items with the model's layer table, where layer 1
// is vLayers[0].
class LayerForms : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        ResetLayerFormState();
        forms::ui::InstallQtFormRunner();
    }
    void TearDown() override {
        // A test may end with the form still open. It is cancelled and its events are run while
        // the runner, the model and the views still exist.
        if (g_LayersForm.IsOpen())
            g_LayersForm.Form()->OnCancel();
        FormDriver::ProcessEvents();
        forms::InstallFormRunner(nullptr);
        ResetLayerFormState();
    }

    /// Opens the layers form for the 2-D view and drives its window.
    std::unique_ptr<FormDriver> OpenLayers() {
        g_LayersForm.OpenFor(model, view2D, false);
        // Pending events are run first so that the window can be found. A null result is reported
        // here, and callers stop on it.
        FormDriver::ProcessEvents();
        forms::ui::FormDialog* window = FormDriver::FindOpenForm();
        EXPECT_NE(window, nullptr);
        return window != nullptr ? std::make_unique<FormDriver>(*window) : nullptr;
    }
    CxDialog& Form() { return *g_LayersForm.Form(); }
    std::string Text(int box) { return Form().TextBox(box)->m_text; }
    int Checked(int button) { return Form().Button(button)->GetCheck(); }

    // Members are destroyed in reverse order, so the services declared first outlive the model and
    // the views.
    winkyr_test::ScopedDrawingServices drawing;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    platform::testing::ScopedService<platform::testing::RecordingSound> sound;
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    M139Data model;
    RecordingView view2D;
    RecordingView view3D;
};

TEST(LayerFormFiles, KeepTheirContracts) {
    forms::testing::FormContract layers("Devices/M139/GRD_LAYERS.DFE");
    layers.HasRange(forms::ItemKind::TextBox, 0, 12, "page, layer numbers")
        .HasRange(forms::ItemKind::EditBox, 0, 11, "titles")
        .HasRange(forms::ItemKind::Button, 74, 78, "column headers, pages")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    for (int row = 0; row < 12; ++row)
        layers.HasRange(forms::ItemKind::Button, Current(row), Editable(row), "row flags")
            .Type(CxButton::kCheckBox)
            .HasRange(forms::ItemKind::Button, Colour(row), LineType(row), "colour, line type")
            .Type(CxButton::kPush);
    EXPECT_EQ(layers.Check(), "");

    forms::testing::FormContract selection("Devices/M139/GRD_LAYER_SEL.DFE");
    // Box 0 is the page text, and the sixteen rows take two boxes each: the title of row r,
    // counted from 0, is box 2 + 2r, so the last is 32.
    selection.HasRange(forms::ItemKind::TextBox, 0, 32, "page, numbers and titles")
        .HasRange(forms::ItemKind::Button, 2, 17, "layer checks")
        .Type(CxButton::kCheckBox)
        .HasRange(forms::ItemKind::Button, 18, 19, "pages")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(selection.Check(), "");
}

TEST_F(LayerForms, LastPageShowsTheLastFourLayersAndGoesNoFurther) {
    auto driver = OpenLayers();
    ASSERT_TRUE(driver);
    EXPECT_EQ(Text(0), "Page 1 of 22");
    driver->Click(kPreviousPage);
    EXPECT_EQ(sound->Played(), (std::vector<int>{1}));
    // With 256 layers at twelve a page there are 22 pages. The 21 clicks pass 252 layers, which
    // leaves 253 to 256 in rows 0 to 3 and the other eight rows empty.
    for (int page = 1; page < 22; ++page)
        driver->Click(kNextPage);
    EXPECT_EQ(Text(0), "Page 22 of 22");
    EXPECT_EQ(Text(1), "253");
    EXPECT_EQ(Text(4), "256");
    EXPECT_EQ(Text(5), "");
    EXPECT_EQ(Text(12), "");
    EXPECT_EQ(Form().Button(LineType(4))->m_caption, "");
    // Paging past either end plays sound 1 and leaves the page as it is.
    driver->Click(kNextPage);
    EXPECT_EQ(sound->Played(), (std::vector<int>{1, 1}));
    EXPECT_EQ(Text(0), "Page 22 of 22");
    // Rows beyond the last layer ignore their buttons.
    driver->Click(LineType(5));
    driver->Click(Colour(5));
    EXPECT_TRUE(colours->Requests().empty());
}

TEST_F(LayerForms, VisibleAndEditableAreCoupledAndHeadersActOnThePage) {
    auto driver = OpenLayers();
    ASSERT_TRUE(driver);
    driver->Click(Visible(0));  // hide layer 1: it is no longer editable either
    EXPECT_EQ(model.vLayers[0].iVisible, 0);
    EXPECT_EQ(model.vLayers[0].iEditable, 0);
    EXPECT_EQ(Checked(Editable(0)), 0);
    driver->Click(Editable(0));  // editing it shows it again
    EXPECT_EQ(model.vLayers[0].iVisible, 1);
    EXPECT_EQ(model.vLayers[0].iEditable, 1);
    EXPECT_EQ(Checked(Visible(0)), 1);
    EXPECT_GT(view2D.repaints, 0);

    driver->Click(kToggleVisible);  // the first row is visible: the whole page is hidden
    for (int layer = 0; layer < 12; ++layer) {
        EXPECT_EQ(model.vLayers[static_cast<std::size_t>(layer)].iVisible, 0) << layer;
        EXPECT_EQ(model.vLayers[static_cast<std::size_t>(layer)].iEditable, 0) << layer;
    }
    // vLayers[12] is layer 13, the first of the next page, which the header button must not touch.
    EXPECT_EQ(model.vLayers[12].iVisible, 1);
}

TEST_F(LayerForms, CancelRestoresTheTableAndOkKeepsIt) {
    model.vLayers[2].colour = 0x112233;
    const std::string title = model.vLayers[0].sTitle;
    // The same edits are made twice, ended once by Cancel and once by OK.
    for (int ok : {0, 1}) {
        model.iCurrentLayer = 0;
        auto driver = OpenLayers();
        ASSERT_TRUE(driver);
        // The answer is queued before the click, because the click on the colour button is what
        // asks for a colour.
        colours->QueueAnswer(0x0000FF);
        driver->Click(Colour(2));
        driver->Click(LineType(2));
        driver->Click(Active(2));
        driver->Click(Current(5));
        driver->Type(0, "Grid");
        // These edits reach the model at once, before OK, so Cancel has to put the earlier values
        // back rather than just drop the form's own.
        EXPECT_EQ(model.vLayers[2].colour, 0x0000FFu);
        EXPECT_EQ(model.vLayers[2].iLineType, 1);
        EXPECT_EQ(Form().Button(LineType(2))->m_caption, "...");
        EXPECT_EQ(model.vLayers[2].iActive, 0);
        EXPECT_EQ(model.iCurrentLayer, 5);
        driver->Click(ok ? kOk : kCancel);
        FormDriver::ProcessEvents();
        EXPECT_FALSE(g_LayersForm.IsOpen());
        EXPECT_EQ(model.vLayers[2].colour, ok ? 0x0000FFu : 0x112233u) << ok;
        EXPECT_EQ(model.vLayers[2].iLineType, ok ? 1 : 0) << ok;
        EXPECT_EQ(model.vLayers[2].iActive, ok ? 0 : 1) << ok;
        EXPECT_EQ(model.iCurrentLayer, ok ? 5 : 0) << ok;
        EXPECT_EQ(model.vLayers[0].sTitle, ok ? "Grid" : title) << ok;
        model.vLayers[2] = GroundLayer{};
        model.vLayers[2].colour = 0x112233;
        model.vLayers[0].sTitle = title;
    }
}

TEST_F(LayerForms, TitlesSurvivePagingAndTheLowerCheckedRowBecomesCurrent) {
    auto driver = OpenLayers();
    ASSERT_TRUE(driver);
    driver->Type(3, "Fence");
    // Turning the page writes the typed title into the model; the same edit boxes then serve
    // layers 13 to 24.
    driver->Click(kNextPage);
    EXPECT_EQ(Text(1), "13");
    EXPECT_EQ(model.vLayers[3].sTitle, "Fence");
    driver->Click(kPreviousPage);
    EXPECT_EQ(Form().EditBox(3)->GetText(), "Fence");

    // The check is set directly and not by a click, so the form does not react to it and finds two
    // newly checked rows at the next click. Row 7 then wins although row 4 was the one clicked.
    Form().Button(Current(7))->SetCheck(1);
    driver->Click(Current(4));  // rows 4 and 7 checked (row 0 was current)
    EXPECT_EQ(model.iCurrentLayer, 7);
    EXPECT_EQ(Checked(Current(0)), 0);
}

TEST_F(LayerForms, OpensOnceAndClosesWithItsModelAndForgetsGoneViews) {
    auto driver = OpenLayers();
    ASSERT_TRUE(driver);
    CxDialog* open = g_LayersForm.Form();
    g_LayersForm.OpenFor(model, view3D, true);  // a second Layers... changes nothing
    EXPECT_EQ(g_LayersForm.Form(), open);
    // Once a view is unregistered the form no longer asks it to repaint, so the count stays put
    // through the next change.
    g_LayersForm.Unregister(view2D);
    const int repaints = view2D.repaints;
    driver->Click(LineType(0));
    EXPECT_EQ(view2D.repaints, repaints);
    // The driver was made on the window that is about to close, so it is released first.
    driver.reset();
    {
        M139Data other;
        // The open form must be closed first, since OpenFor changes nothing while one is open.
        g_LayersForm.Form()->OnCancel();
        FormDriver::ProcessEvents();
        g_LayersForm.OpenFor(other, view3D, true);
        FormDriver::ProcessEvents();
        ASSERT_TRUE(g_LayersForm.IsOpen());
    }
    // The model went: the form closed with it and points at nothing of it.
    FormDriver::ProcessEvents();
    EXPECT_FALSE(g_LayersForm.IsOpen());
    EXPECT_EQ(g_LayersForm.Model(), nullptr);
}

TEST_F(LayerForms, LayerSelectionSelectsTheCheckedLayersOfItsViews) {
    model.vLayers[2].sTitle = "Rods";
    model.vLayers[1].sTitle.clear();  // an untitled layer shows no title
    struct Run {
        const char* name;
        bool ok;
        std::vector<int> expected;
    };
    // The selected numbers count from 0: layers 1, 3 and 18 give 0, 2 and 17, after the -1 of the
    // clear. Cancel expects an empty list, so it must not even clear the old selection.
    for (const Run& run : {Run{"OK", true, {-1, 0, 2, 17}}, Run{"Cancel", false, {}}}) {
        view2D.selected.clear();
        view3D.selected.clear();
        // The first layer shown is kept in g_LayersForm and not in the selection object, so each
        // run sets it back to page 1.
        g_LayersForm.selectionFirstLayer = 0;
        LayerSelection selection;
        selection.pM139Data = &model;
        selection.pView2D = &view2D;
        // Run() does not return until the form is closed, so the clicks are queued before it and
        // the last of them closes it.
        QTimer::singleShot(20, [&] {
            forms::ui::FormDialog* window = FormDriver::FindOpenForm();
            ASSERT_NE(window, nullptr);
            FormDriver d(*window);
            EXPECT_EQ(d.Window().Form().TextBox(0)->m_text, "Page 1 of 16");
            EXPECT_EQ(d.Window().Form().TextBox(6)->m_text, "Rods");
            EXPECT_EQ(d.Window().Form().TextBox(4)->m_text, "");
            d.Click(2);   // layer 1
            d.Click(4);   // layer 3
            d.Click(19);  // page 2
            // Button 3 is the second row, and page 2 starts at layer 17, which makes this layer
            // 18.
            d.Click(3);   // layer 18
            d.Click(18);  // back to page 1: the checks are still there
            EXPECT_EQ(d.Window().Form().Button(4)->GetCheck(), 1);
            d.Click(run.ok ? 0 : 1);
        });
        selection.Run();
        EXPECT_EQ(view2D.selected, run.expected) << run.name;
        // Only the 2-D view was given to the selection, so the other must record nothing.
        EXPECT_TRUE(view3D.selected.empty()) << run.name;
    }
}

}  // namespace
