/*
 * Holds the table that ties each slider to its controls and setting, and converts between slider
 * positions, setting values and display text according to the slider's scale. SliderSetting and
 * ApplySlider connect this to a view through a member pointer, with a null pointer standing for
 * the view's data index.
 */
#include "view3d/lightsliders.h"

#include <cmath>

#include "common/cformat.h"
#include "view3d/m139oglview.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLinearStep = 0.01;
constexpr double kAngleStep = 2 * kPi / 100;
// Natural logarithm of the ratio between neighbouring positions, so that 100 steps multiply the
// value by ten.
const double kLogStep = std::log(10.0) / 100;

// LightSliders hands these rows out in this order.
constexpr LightSlider kSliders[] = {
    {1105, 1277, "Height", SliderScale::Linear, &OglSettings::dLightHeight},
    {1004, 1270, "Direction", SliderScale::Angle, &OglSettings::dLightAngle},
    {1000, 1266, "Ambient", SliderScale::Linear, &OglSettings::dLightAmbient},
    {1054, 1272, "Diffuse", SliderScale::Linear, &OglSettings::dLightDiffuse},
    {1237, 1282, "Specular", SliderScale::Linear, &OglSettings::dLightSpecular},
    {1009, 1271, "Background", SliderScale::Linear, &OglSettings::dBackGround},
    {1176, 1280, "Plot Scale", SliderScale::Percent, &OglSettings::dPlotScale},
    {1149, 1279, "Plot Opacity", SliderScale::Linear, &OglSettings::dOpacity},
    {1130, 1278, "Wire Radii", SliderScale::WireRadius, &OglSettings::dRadiusFactor},
    {1087, 1276, "Foc. Length", SliderScale::FocalLength, &OglSettings::dFocalLength},
    {1088, 1281, "Selectror", SliderScale::Index, nullptr},
};

}  // namespace

std::span<const LightSlider> LightSliders() {
    return kSliders;
}

double SliderValue(SliderScale scale, int position) {
    switch (scale) {
        case SliderScale::Angle:
            return position * kAngleStep;
        case SliderScale::WireRadius:
            // Thirty positions make a factor of ten: 30 gives 0.1, 60 gives 1 and 90 gives 10.
            return std::pow(10.0, position / 30.0 - 2.0);
        case SliderScale::FocalLength:
            // Position 50 gives about 31.6, the geometric middle of 10 and 100.
            return 10.0 * std::exp(position * kLogStep);
        case SliderScale::Index:
            return position;
        // Linear and Percent share this step and differ only in their text.
        default:
            return kLinearStep * position;
    }
}

// The inverse of SliderValue, with the fraction cut off: a linear 0.255 gives 25. The two
// logarithmic scales need a value above zero.
int SliderPosition(SliderScale scale, double value) {
    switch (scale) {
        case SliderScale::Angle:
            return static_cast<int>(value / kAngleStep);
        case SliderScale::WireRadius:
            return static_cast<int>((std::log10(value) + 2.0) * 30.0);
        case SliderScale::FocalLength:
            return static_cast<int>(std::log(0.1 * value) / kLogStep);
        case SliderScale::Index:
            return static_cast<int>(value);
        default:
            return static_cast<int>(value / kLinearStep);
    }
}

std::string SliderText(SliderScale scale, double value) {
    switch (scale) {
        case SliderScale::Angle:
            return common::CFormat("%.1f", value * 180.0 / kPi);
        case SliderScale::Percent:
            return common::CFormat("%.1f%%", 100.0 * value);
        case SliderScale::WireRadius:
            return common::CFormat("%.2f", value);
        case SliderScale::FocalLength:
            return common::CFormat("%.1f", value);
        case SliderScale::Index:
            return common::CFormat("%d", static_cast<int>(value));
        default:
            return common::CFormat("%.4f", value);
    }
}

double SliderSetting(const LightSlider& slider, M139OglView& view) {
    return slider.setting != nullptr ? view.Settings().*slider.setting : view.DataIndex();
}

// The data index takes the position itself, since it is a whole number and needs no conversion
// through double.
void ApplySlider(const LightSlider& slider, M139OglView& view, int position) {
    const double value = SliderValue(slider.scale, position);
    if (slider.setting != nullptr)
        view.Settings().*slider.setting = value;
    else
        view.SetDataIndex(position);
}
