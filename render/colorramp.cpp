#include "render/colorramp.h"

#include "render/pixelrounding.h"

platform::Color ColorRamp(int i, int n) {
    if (n < 2)
        return platform::Rgb(0, 0, 255);
    const double t = 2.0 * i / (n - 1);
    if (t < 1.0) {
        const int a = render::Trunc(192.0 * t);
        return platform::Rgb(0, a, 255 - a);
    }
    const int a = render::Trunc(192.0 * (2.0 - t));
    return platform::Rgb(255 - a, a, 0);
}
