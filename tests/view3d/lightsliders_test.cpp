/*
 * Checks the mapping between slider positions, values and texts, and then its effect on a view. A
 * table drives SliderValue and SliderText across the scales, and SliderPosition is tried in the
 * other direction on two values. The fixture test sends positions through ApplySlider and reads
 * the outcome back from the view itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "view3d/lightsliders.h"
#include "view3dfixture.h"

namespace {

using view3dtest::View3dTest;

struct SliderCase {
    const char* name;
    SliderScale scale;
    int position;
    double value;
    const char* text;
};

const SliderCase kSliderCases[] = {
    {"focal length at the left end", SliderScale::FocalLength, 0, 10.0, "10.0"},
    {"focal length at the right end", SliderScale::FocalLength, 100, 100.0, "100.0"},
    {"wire radii at 60", SliderScale::WireRadius, 60, 1.0, "1.00"},
    {"wire radii at the left end", SliderScale::WireRadius, 0, 0.01, "0.01"},
    {"height half way", SliderScale::Linear, 50, 0.5, "0.5000"},
    {"direction a quarter turn", SliderScale::Angle, 25, std::numbers::pi / 2, "90.0"},
    {"plot scale", SliderScale::Percent, 50, 0.5, "50.0%"},
    {"selector", SliderScale::Index, 7, 7.0, "7"},
};

TEST(LightSliders, PositionsValuesAndTexts) {
    for (const SliderCase& c : kSliderCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SliderValue(c.scale, c.position), c.value, 1e-12);
        // The text is made from the table's value, not from SliderValue's result, so a tiny error
        // in the mapping cannot disturb the expected digits.
        EXPECT_EQ(SliderText(c.scale, c.value), c.text);
    }
    // A focal length of 30 stands at trunc(100 log10 3) = 47 and still reads 30.0.
    EXPECT_EQ(SliderPosition(SliderScale::FocalLength, 30.0), 47);
    EXPECT_EQ(SliderText(SliderScale::FocalLength, 30.0), "30.0");
    EXPECT_EQ(SliderPosition(SliderScale::WireRadius, 1.0), 60);
}

TEST_F(View3dTest, FocalLengthSliderSetsTheFieldOfView) {
    const auto sliders = LightSliders();
    const LightSlider* focal = nullptr;
    for (const LightSlider& slider : sliders)
        if (slider.control == 1087)
            focal = &slider;
    // Stops the test here if no slider has that control number, because the next line dereferences
    // the pointer.
    ASSERT_NE(focal, nullptr);
    ApplySlider(*focal, view, 0);
    // Position 0 means a focal length of 10, so the angle is atan2(30, 10), about 71.57 degrees.
    // Position 100 means 100 and narrows it to about 16.70.
    EXPECT_NEAR(view.FieldOfView(), std::atan2(30.0, 10.0) * 180 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(view.FieldOfView(), 71.6, 0.05);
    ApplySlider(*focal, view, 100);
    EXPECT_NEAR(view.FieldOfView(), 16.7, 0.05);
    // The selector drives the view's data set.
    ApplySlider(sliders.back(), view, 4);
    EXPECT_EQ(view.DataIndex(), 4);
}

}  // namespace
