#pragma once

/// Blue-green-red ramp at half intensity for a fraction x in 0..1: blue 0.5 at 0, green 0.5 at
/// 0.5, red 0.5 at 1; rgb receives three floats.
void LegendRampColor(double x, float rgb[3]);
/// Smooth cosine blue-green-red ramp at half intensity for a fraction x in 0..1.
void CosineRampColor(double x, float rgb[3]);
