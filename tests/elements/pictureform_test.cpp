/*
 * Checks a picture's properties form: the numbers and kinds of its controls, and what its buttons
 * and the OK result do to a live picture. Properties opens the form modeless, so a replacement
 * form runner takes ownership of it and the tests call the click and dialog handlers by hand. The
 * form points back to its picture through m_owner, a link that has to be cleared when the picture
 * goes first. Lengths are in metres here, as the fixture switches the global unit setting.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/grd_ge28.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formrunner.h"
#include "forms/itemkind.h"
#include "forms/testing/formcontract.h"
#include "platform/api/services.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/scopedservice.h"
#include "render/viewtransform.h"
#include "tests/elements/elementfixture.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tests/render/picturefiles.h"

namespace elementtest {
namespace {

using forms::ItemKind;
using forms::testing::FormContract;
using P = GRD_GE28::Param;

/// Keeps the modeless form the picture opens, so that the test can press its buttons.
class KeptForms final : public forms::FormRunner {
public:
    int RunModal(CxDialog&) override { return 2; }
    // Owning the form here keeps the reference returned by Open valid. Another modeless form would
    // replace this one and destroy it.
    void ShowModeless(std::unique_ptr<CxDialog> form) override { kept = std::move(form); }
    std::unique_ptr<CxDialog> kept;
};

TEST(PictureForm, KeepsItsContract) {
    FormContract contract("Devices/M139/GRD_GE28.DFE");
    // Type and Group qualify the Has or HasRange just before them. Text boxes 1 to 4 are listed
    // again within 0 to 6 so that the group is asked of these four alone.
    contract.HasRange(ItemKind::EditBox, 0, 7, "rotation, level, contrast, crops, reference length")
        .Has(ItemKind::Button, 21, "free shape")
        .Type(CxButton::kRadioFirst)
        .Has(ItemKind::Button, 22, "keep proportions")
        .Type(CxButton::kRadio)
        .Has(ItemKind::Button, 3, "effects")
        .Type(CxButton::kRadioFirst)
        .HasRange(ItemKind::Button, 4, 7, "effects")
        .Type(CxButton::kRadio)
        .Has(ItemKind::Button, 8, "stretch modes")
        .Type(CxButton::kRadioFirst)
        .Group(1)
        .HasRange(ItemKind::Button, 9, 11, "stretch modes")
        .Type(CxButton::kRadio)
        .Group(1)
        .Has(ItemKind::Button, 27, "planes")
        .Type(CxButton::kRadioFirst)
        .Group(1)
        .HasRange(ItemKind::Button, 28, 29, "planes")
        .Type(CxButton::kRadio)
        .Group(1)
        .Has(ItemKind::Button, 15, "white key")
        .Type(CxButton::kCheckBox)
        .Has(ItemKind::Button, 1, "smooth")
        .Type(CxButton::kCheckBox)
        .Group(1)
        .Has(ItemKind::Button, 2, "transparent corners")
        .Type(CxButton::kCheckBox)
        .Group(1)
        .Has(ItemKind::Button, 20, "crop")
        .Type(CxButton::kCheckBox)
        .Group(1)
        .HasRange(ItemKind::Button, 12, 14, "rotation step, path, layer")
        .Type(CxButton::kPush)
        .HasRange(ItemKind::Button, 16, 19, "rotation steps, zero, advanced")
        .Type(CxButton::kPush)
        .HasRange(ItemKind::Button, 23, 25, "reset crop, apply, scale")
        .Type(CxButton::kPush)
        .HasRange(ItemKind::TextBox, 0, 6, "measured length, image information, units")
        .HasRange(ItemKind::TextBox, 1, 4, "image information")
        .Group(1)
        .Has(ItemKind::Plot, 0, "histogram")
        .Group(1)
        .Has(ItemKind::Picture, 0, "the picture")
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(contract.Check(), "");
}

class PictureFormTest : public ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        // The unit setting is a global, so TearDown puts it back to 1 for the tests that run
        // afterwards.
        g_EnglishUnits = 0;
    }
    void TearDown() override { g_EnglishUnits = 1; }
    CxDialog& Open(GRD_GE28& picture) {
        EXPECT_EQ(picture.Properties(), 1);
        EXPECT_NE(m_forms->kept, nullptr);
        return *m_forms->kept;
    }
    void Press(CxDialog& form, int button) {
        CxButton* item = form.Button(button);
        ASSERT_NE(item, nullptr);
        if (item->m_buttonType == CxButton::kCheckBox)
            item->SetCheck(!item->m_checked);
        if (item->m_buttonType == CxButton::kRadio || item->m_buttonType == CxButton::kRadioFirst) {
            // As the window does: the pressed radio button alone is checked in its group.
            int first = button;
            // Button 6 walks back through 5 and 4 to 3, the first of its group; the loop below
            // then runs from 3 to 7 and stops at 8, which begins the next group. This needs groups
            // numbered without gaps and led by a kRadioFirst button, because the result of Button
            // is used here without a null check.
            while (form.Button(first)->m_buttonType == CxButton::kRadio)
                --first;
            for (int k = first;
                 k == first || (form.Button(k) && form.Button(k)->m_buttonType == CxButton::kRadio); ++k)
                form.Button(k)->SetCheck(k == button);
        }
        ASSERT_TRUE(item->m_onClick);
        item->m_onClick(&form, form.m_owner);
    }
    static std::string Text(CxDialog& form, int k) { return form.TextBox(k) ? form.TextBox(k)->m_text : ""; }

    winkyr_test::ScopedDrawingServices m_services;
    platform::testing::ScopedService<KeptForms> m_formsScope;
    KeptForms* m_forms = m_formsScope.Get();
    commontest::TempFolder m_folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(PictureFormTest, ShowsThePaletteFilesInformationAndHistogram) {
    const std::string path = m_folder.File("palette.bmp");
    commontest::WriteBytes(path, picturetest::PaletteBmp8());
    GRD_GE28 picture(&m_host);
    picture.sName = path;
    CxDialog& form = Open(picture);
    EXPECT_EQ(picture.Properties(), 0) << "one form at a time";
    ViewTransform view;
    view.dScale = 10;
    view.dOriginX = view.dOriginY = 500;
    view.rcClient = {0, 0, 1000, 1000};
    view.SetClipRect();
    picture.ptB = Point3D(10, 10, 0);
    platform::testing::RecordingDc dc;
    // The form is already open when the picture is drawn, and its texts and curves are read after
    // that drawing.
    picture.Draw2D(dc, view);
    EXPECT_EQ(Text(form, 1), "Image Size: 4 x 3 pixels");
    EXPECT_EQ(Text(form, 2), "8 Bits Per Pixel, 256 Colors");
    // Rows of a BMP are padded to a multiple of 4 bytes; 4 pixels of one byte each fill exactly 4.
    EXPECT_EQ(Text(form, 3), "Pitch: 4");
    EXPECT_EQ(Text(form, 4), "DIB: 1, Trans 1, Indexed 1");
    const CxPlot* plot = form.Plot(0);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->m_curveCount, 3);
    EXPECT_EQ(plot->m_curves[0].pointCount, 256);
    // The 256 levels are spread over 0 to 100, so the last one lies at 100.
    EXPECT_DOUBLE_EQ(plot->m_curves[0].x[255], 100.0);
    EXPECT_DOUBLE_EQ(plot->m_curves[1].y[0], 1.0) << "green 0 is the tallest bin";
    EXPECT_EQ(plot->m_curves[2].colour, platform::Rgb(0, 0, 192));
}

TEST_F(PictureFormTest, ButtonsChangeThePictureAtOnceAndOkKeepsIt) {
    GRD_GE28 picture(&m_host);
    picture.ptA = Point3D(0, 0, 0);
    picture.ptB = Point3D(20, 10, 0);
    picture.ptC = Point3D(5, 5, 0);
    picture.ptD = Point3D(10, 5, 0);
    CxDialog& form = Open(picture);
    EXPECT_EQ(elementform::EditText(form, 2), "80.000") << "a new picture's contrast";
    Press(form, 18);  // +2 degrees
    Press(form, 16);  // +0.2
    // The rotation is held in radians; 180 / pi turns it into degrees, and the two steps add up to
    // 2 + 0.2.
    EXPECT_NEAR(picture.dRotation * 57.29577951308232, 2.2, 1e-12);
    Press(form, 6);  // blue tint
    // The effect is the button's offset in its group, 6 - 3 = 3.
    EXPECT_EQ(picture.iEffect, 3);
    Press(form, 20);  // crop on
    EXPECT_EQ(picture.bCrop, 1);
    elementform::SetEditText(form, 7, "10");
    Press(form, 25);  // scale the 5 m reference to 10 m
    EXPECT_NEAR(picture.ptB.x - picture.ptA.x, 40, 1e-9);
    EXPECT_EQ(Text(form, 0), "10.000");
    // At least one redraw for each of the five presses above.
    EXPECT_GE(m_host.viewRedraws, 5);
    // 1 is the OK result. The picture lets go of its form, but the form runner still owns it, so
    // the reference stays valid.
    form.m_onDialog(&form, form.m_owner, 1);
    EXPECT_EQ(picture.Form(), nullptr);
    EXPECT_NEAR(picture.vParameters[P::kReferenceLength], 10 / 0.3048, 1e-9);
}

TEST_F(PictureFormTest, AFormOutlivingItsPictureDoesNothing) {
    auto picture = std::make_unique<GRD_GE28>(&m_host);
    CxDialog& form = Open(*picture);
    // The form lives on with its runner, so destroying the picture has to clear the form's owner
    // and dialog handler. The click handler stays in place and is called below with a null owner,
    // which it has to tolerate.
    picture.reset();
    EXPECT_EQ(form.m_owner, nullptr);
    form.Button(24)->m_onClick(&form, form.m_owner);
    EXPECT_FALSE(form.m_onDialog);
}

}  // namespace
}  // namespace elementtest
