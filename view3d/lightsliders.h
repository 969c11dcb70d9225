#pragma once

#include <span>
#include <string>

#include "view3d/oglsettings.h"

class M139OglView;

/// How a slider of the light dialog maps its position 0..100 (the data set selector 0..10) to the
/// setting it drives and back.
enum class SliderScale {
    /// 0.01 per step.
    Linear,
    /// 2 pi / 100 radians per step; shown in degrees.
    Angle,
    /// 0.01 per step; shown in per cent.
    Percent,
    /// 10^(p / 30 - 2): 0.01 to 100, 1.0 at 60.
    WireRadius,
    /// 10 x 10^(p / 100): 10 to 100.
    FocalLength,
    /// The position itself.
    Index,
};

/// One slider of the light dialog: its control, the text control beside it and its setting (null
/// for the data set selector, which drives the view's own index).
struct LightSlider {
    int control;
    int textControl;
    const char* label;
    SliderScale scale;
    double OglSettings::*setting;
};

/// The eleven sliders in dialog order.
std::span<const LightSlider> LightSliders();

double SliderValue(SliderScale scale, int position);
/// The position of a value, truncated as the slider shows it.
int SliderPosition(SliderScale scale, double value);
/// The text beside the slider for a value.
std::string SliderText(SliderScale scale, double value);

/// The slider's current value in the view, and the view's setting from a position.
double SliderSetting(const LightSlider& slider, M139OglView& view);
void ApplySlider(const LightSlider& slider, M139OglView& view, int position);
