#pragma once

namespace forms {

/// Maps design units to device pixels: pixel = design value × scale + offset.
struct FormTransform {
    /// Set while the form is copied or printed: one common scale, painted background, and window
    /// items draw pictures of themselves.
    int renderToDevice = 0;
    /// Multiplies pen widths and fixed pixel sizes on high-resolution outputs; 1 on the window.
    double pixelFactor = 1.0;
    double xScale = 1.0;
    double yScale = 1.0;
    double xOffset = 0.0;
    double yOffset = 0.0;

    /// Rounds as the form does everywhere: add 0.5 and cut toward zero.
    int X(double design) const { return static_cast<int>(design * xScale + xOffset + 0.5); }
    int Y(double design) const { return static_cast<int>(design * yScale + yOffset + 0.5); }
};

}  // namespace forms
