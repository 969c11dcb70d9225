// Off-screen pictures of damaged forms: sizes from the file never make the picture or its drawing
// unbounded, and a form that cannot be drawn says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "forms/cxdialog.h"
#include "forms/ui/formdriver.h"
#include "forms/ui/formimage.h"
#include "platform/api/geometrytypes.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/readerfuzz.h"
#include "tests/forms/dfeimage.h"
#include "tests/forms_ui/sampleform.h"
#include "tests/platform/scopeddrawingservices.h"

namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;

// The fuzzed pictures are small: the damage, not the painting, is under test.
constexpr int kWidth = 200;

class FormImage : public ::testing::Test {
protected:
    winkyr_test::ScopedDrawingServices m_drawing;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
};

TEST_F(FormImage, AFormTooTallForAnyScreenIsRefusedWithItsSizes) {
    // A 66-byte form whose status box spans (0, -32768) to (1, 32767) made the picture ask for
    // 258 GB; the failed allocation was then reported as "has no visible items".
    const auto bytes = formtest::DfeImage()
                           .Begin(6, 0, 0)
                           .Words({0, -32768, 1, 32767})
                           .Colour(0)
                           .Colour(0xC0C0C0)
                           .Words({0, 0, 0, 0, 0})
                           .Text("Case")
                           .End()
                           .Bytes();
    ASSERT_EQ(bytes.size(), 66u);
    const auto form = formuitest::LoadFormWithSamples(bytes, "TALL.DFE");
    ASSERT_NE(form, nullptr);
    const forms::ui::FormImage rendered = forms::ui::RenderFormImage(*form, 1000);
    EXPECT_TRUE(rendered.image.IsNull());
    EXPECT_THAT(rendered.problem, HasSubstr("is too large to draw: its items span 1 x 65535 design units"));
}

TEST_F(FormImage, AGridOfSubPixelCellsPaintsInItsWindow) {
    // The 94-byte form of a grid with 16384 visible rows and 16448 columns froze the window as well
    // as the picture: both paint through the same drawing code.
    const auto bytes = formtest::DfeImage().EditGrid(16384, 16448).Bytes();
    ASSERT_EQ(bytes.size(), 94u);
    const auto form = formuitest::LoadFormWithSamples(bytes, "GRID.DFE");
    ASSERT_NE(form, nullptr);
    forms::ui::FormDriver driver(*form);
    EXPECT_FALSE(driver.Snapshot().IsNull());
    EXPECT_FALSE(forms::ui::RenderFormImage(*form, 1000).image.IsNull());
}

TEST_F(FormImage, DamagedFormsDrawWithinBoundsOrSayWhyNot) {
    formuitest::WriteSamplePicture();
    readerfuzz::Options options{.name = "form drawing", .inputs = 300};
    // The picture itself may be as tall as a screen allows.
    options.memoryFloor = std::size_t{kWidth} * platform::kMaxDevicePixels * 4 + (std::size_t{4} << 20);
    readerfuzz::Run(options, formuitest::SampleFormBytes(), [&](const readerfuzz::Bytes& bytes) {
        m_ui->Clear();  // the record of messages must not grow from input to input
        const auto form = formuitest::LoadFormWithSamples(bytes, "FUZZ.DFE");
        if (form == nullptr)
            return;
        const forms::ui::FormImage rendered = forms::ui::RenderFormImage(*form, kWidth);
        if (rendered.problem.empty()) {
            EXPECT_EQ(rendered.image.width, kWidth);
            EXPECT_LE(rendered.image.height, platform::kMaxDevicePixels);
        } else {
            EXPECT_TRUE(rendered.image.IsNull());
            EXPECT_THAT(rendered.problem, AnyOf(HasSubstr("has no visible items"), HasSubstr("too large")));
        }
    });
}

}  // namespace
