// The 3-D view's surface colours form, driven in its window: the presets, the edits, the colour
// buttons and the switch change the ground model at once; Cancel gives back what was there.

#include <gtest/gtest.h>

#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpolygon.h"
#include "forms/cxtextbox.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "ground/safetylimits.h"
#include "platform/testing/recordingcolordialogs.h"
#include "solver/voltagegrid.h"
#include "tests/forms_ui/drivingrunner.h"
#include "tests/platform/qtapplication.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tests/solver/standinsolution.h"
#include "tests/view3d/view3dfixture.h"

namespace {

using forms::ItemKind;
using forms::ui::FormDriver;

constexpr char kForm[] = "GRD_SURFACE_COLORS.DFE";

/// The colour swatch of band colour k: the polygon of item group k.
const CxPolygon* Swatch(const CxDialog& form, int k) {
    for (const auto& item : form.Items())
        if (const auto* polygon = dynamic_cast<const CxPolygon*>(item.get());
            polygon && polygon->m_group == k)
            return polygon;
    return nullptr;
}

TEST(SurfaceColorsFormFile, KeepsItsContract) {
    forms::testing::FormContract contract("Devices/M139/GRD_SURFACE_COLORS.DFE");
    contract.HasRange(ItemKind::EditBox, 0, 1, "upper and lower voltage")
        .HasRange(ItemKind::TextBox, 0, 1, "highest and lowest plotted voltage")
        .Has(ItemKind::Button, 0, "one colour")
        .Type(CxButton::kRadioFirst)
        .Has(ItemKind::Button, 1, "colour bands")
        .Type(CxButton::kRadio)
        .HasRange(ItemKind::Button, 3, 8, "colours, presets")
        .Type(CxButton::kPush)
        .Group(0)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(contract.Check(), "");
}

class SurfaceColorsFormTest : public view3dtest::View3dTest {
protected:
    void SetUp() override {
        View3dTest::SetUp();
        winkyr_test::TestApplication();
        view.AttachGroundSystem(&model);
    }
    /// Opens the form from the view with `script` driving its window.
    void Run(std::function<int(FormDriver&, CxDialog&)> script) {
        runner.Get()->scripts[kForm] = std::move(script);
        view.SurfaceColorsForm();
        EXPECT_EQ(runner.Get()->shown, std::vector<std::string>{kForm});
    }

    winkyr_test::ScopedDrawingServices drawing;
    platform::testing::ScopedService<platform::testing::RecordingColorDialogs> colours;
    platform::testing::ScopedService<winkyr_test::DrivingRunner> runner;
};

TEST_F(SurfaceColorsFormTest, ShowsTheModelAndItsColours) {
    // The form's swatches: one polygon per band colour.
    Run([&](FormDriver&, CxDialog& form) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(Swatch(form, k), nullptr) << k;
        return 2;
    });
    runner.Get()->shown.clear();
    model.dSurfaceVoltages = {250.0, 500.0, 1e300};
    model.iEnableSurfaceColors = 0;
    Run([&](FormDriver&, CxDialog& form) {
        EXPECT_EQ(form.EditBox(0)->m_text, "500.0");
        EXPECT_EQ(form.EditBox(1)->m_text, "250.0");
        EXPECT_EQ(form.Button(0)->GetCheck(), 1);
        EXPECT_EQ(form.Button(1)->GetCheck(), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Swatch(form, k)->m_fillColour, model.surfaceColors[static_cast<std::size_t>(k)]) << k;
        // No plot frame has a colour range of its own: the items of such a frame are hidden.
        EXPECT_FALSE(Swatch(form, 2)->m_visible);
        EXPECT_TRUE(Swatch(form, 1)->m_visible);
        return 2;
    });
}

TEST_F(SurfaceColorsFormTest, PlottedRangeSpansTheMapsOfBothFrameKinds) {
    // A rectangular frame mapping 20..80 V and a polygonal one with a range of its own mapping
    // 5..60 V, both on the plot page.
    model.SetSolution(solvertest::StandInSolution());
    const auto map = [this](double low, double high) {
        VoltageGrid grid;
        grid.vmin = low;
        grid.vmax = high;
        return solvertest::OfSolution(grid, *model.Solution());
    };
    auto* rectangular = static_cast<GRD_GE14*>(model.AppendElement(CreateElement(GRD_GE14::kType, &model)));
    auto* polygonal = static_cast<GRD_GE24*>(model.AppendElement(CreateElement(GRD_GE24::kType, &model)));
    rectangular->iPageId = polygonal->iPageId = 2;
    rectangular->GridSlot()->Publish(map(20, 80));
    polygonal->GridSlot()->Publish(map(5, 60));
    polygonal->iOwnRange = 1;
    view.ViewState().iCurrentPage = 2;
    Run([&](FormDriver&, CxDialog& form) {
        EXPECT_EQ(form.TextBox(0)->m_text, "80.0 V");
        EXPECT_EQ(form.TextBox(1)->m_text, "5.0 V");
        EXPECT_TRUE(Swatch(form, 2)->m_visible) << "a frame with its own range shows its items";
        EXPECT_FALSE(Swatch(form, 1)->m_visible);
        return 2;
    });
}

TEST_F(SurfaceColorsFormTest, ChangesTakeEffectAtOnceAndCancelGivesThemBack) {
    const auto before = model.dSurfaceVoltages;
    const auto coloursBefore = model.surfaceColors;
    colours.Get()->QueueAnswer(platform::Rgb(1, 2, 3));
    Run([&](FormDriver& driver, CxDialog& form) {
        const int repaints = window.invalidated;
        driver.Click(7);  // the step-voltage limit
        const double step = StepVoltageLimit(model);
        EXPECT_DOUBLE_EQ(model.dSurfaceVoltages[1], step);
        EXPECT_DOUBLE_EQ(model.dSurfaceVoltages[0], 0.5 * step);
        EXPECT_GT(window.invalidated, repaints);
        driver.Type(0, "750");
        EXPECT_EQ(model.dSurfaceVoltages[1], 750.0);
        driver.Click(8);  // the earth-voltage limit, written into both edits
        EXPECT_EQ(form.EditBox(0)->m_text, "300.0");
        EXPECT_EQ(form.EditBox(1)->m_text, "150.0");
        EXPECT_EQ(model.dSurfaceVoltages[0], 150.0);
        driver.Click(3);  // the top band's colour
        EXPECT_EQ(model.surfaceColors[2], platform::Rgb(1, 2, 3));
        EXPECT_EQ(Swatch(form, 2)->m_fillColour, platform::Rgb(1, 2, 3));
        driver.Click(0);
        EXPECT_EQ(model.iEnableSurfaceColors, 0);
        return 2;
    });
    EXPECT_EQ(model.dSurfaceVoltages, before);
    EXPECT_EQ(model.surfaceColors, coloursBefore);
    EXPECT_EQ(model.iEnableSurfaceColors, 1);
    EXPECT_EQ(model.bModified, 0);
}

TEST_F(SurfaceColorsFormTest, OkKeepsTheChangesAndMarksTheModel) {
    Run([&](FormDriver& driver, CxDialog&) {
        driver.Click(6);  // the touch-voltage limit
        driver.Type(1, "120.5");
        return 1;
    });
    EXPECT_DOUBLE_EQ(model.dSurfaceVoltages[1], TouchVoltageLimit(model));
    EXPECT_EQ(model.dSurfaceVoltages[0], 120.5);
    EXPECT_EQ(model.bModified, 1);
}

}  // namespace
