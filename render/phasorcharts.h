#pragma once

#include <complex>
#include <span>
#include <string>
#include <string_view>

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}

/// Horizontal offset of the phasor centre in half-widths, stored by DrawPhasorAxes and added by
/// DrawPhasorDiagram (UI thread only).
extern double g_PhasorCentreShift;

// Phasor z is drawn from the diagram centre to (cx + k·re z, cy − k·im z): imaginary parts grow up.
// Counts larger than the arrays given are cut to the arrays.

/// One phasor arrow (own pen of width 1 and brush in the colour) with its label in purple Times
/// beyond the tip; nothing for an arrow shorter than 10 pixels.
void DrawPhasorArrow(platform::Dc& dc, int x0, int y0, int x1, int y1, int head, platform::Color color,
                     std::string_view label);
/// The three phasors z[0..2] scaled so that the largest spans 80 % of the smaller half-size.
void DrawThreePhasors(platform::Dc& dc, const platform::IntRect& rect,
                      std::span<const std::complex<double>> z, platform::Color color,
                      std::span<const std::string> labels);
/// Wedge from (x0, y0) toward (x1, y1) with half-angle a radians, current pen and brush; nothing
/// below 10 pixels or 0.01 radians.
void DrawWedge(platform::Dc& dc, int x0, int y0, int x1, int y1, double a);
/// One wedge per phasor; n < 0 puts the centre a fifth of the width from the left.
void DrawPhasorWedges(platform::Dc& dc, const platform::IntRect& rect, platform::Color color,
                      std::span<const std::complex<double>> z, std::span<const double> a, int n);
/// Grey reference circle and axes with marks at 120 and 240 degrees; stores shift.
void DrawPhasorAxes(platform::Dc& dc, const platform::IntRect& rect, double shift);
/// Labelled phasors scaled to the largest; n < 0 selects leader labels and the left-weighted centre.
void DrawPhasorDiagram(platform::Dc& dc, const platform::IntRect& rect, platform::Color color,
                       std::span<const std::complex<double>> z, std::span<const std::string> labels, int n);
/// Labelled phasors scaled so that the magnitude full reaches the circle; nothing for full <= 0.
void DrawPhasorDiagramScaled(platform::Dc& dc, const platform::IntRect& rect, platform::Color color,
                             std::span<const std::complex<double>> z, std::span<const std::string> labels,
                             int n, double full);
/// Semicircular dial labelled −90/s below and 90/s above, with eleven marks on its right half.
void DrawAngleDial(platform::Dc& dc, const platform::IntRect& rect, double s);
/// Framed bar chart of harmonic amplitudes (log10 of the fraction of 100 %) over decades decades,
/// with percentage labels and the title "Harmonic Order". Needs decades >= 1 and n >= 1 for grid
/// and bars; the frame alone is drawn otherwise.
void DrawHarmonicChart(platform::Dc& dc, platform::Color textColor, platform::Color background,
                       const platform::IntRect& rect, std::span<const double> values, int n, int decades,
                       int fill);
/// The bars and even order numbers inside the plot rectangle.
void DrawHarmonicBars(platform::Dc& dc, const platform::IntRect& plot, std::span<const double> values, int n,
                      int decades);
