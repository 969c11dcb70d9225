#include "render/glyphresources.h"

#include <cstdint>

namespace render {
namespace {

constexpr std::int16_t kGlyph512[] = {
    76, -20, -5, 20, 5, 2, 15, 2, -20, 0,  -12, 0,  0, 0,   0, 0, 0, 0, 0, 0, 2,  27, 8,  -12, 0,  -10,
    5,  -6,  -5, -2, 5, 2, -5, 6, 5,   10, -5,  12, 0, 0,   0, 0, 0, 0, 0, 2, 0,  2,  15, 2,   12, 0,
    20, 0,   0,  0,  0, 0, 0,  0, 0,   0,  4,   7,  0, -20, 0, 0, 0, 4, 7, 0, 20, 0,  1,  0,
};
constexpr std::int16_t kGlyph516[] = {
    110, -10, -15, 7,  1,   2,  15, 2,  0,  1,  0,   -6,  0,   0,   0,  0,  0,  0,  3,  0,  2,  15,
    2,   -8,  -6,  6,  -6,  0,  0,  0,  0,  0,  0,   0,   0,   2,   15, 2,  -5, -9, 3,  -9, 0,  0,
    0,   0,   0,   0,  0,   0,  2,  15, 2,  -3, -12, 1,   -12, 0,   0,  0,  0,  0,  0,  0,  0,  2,
    15,  2,   -8,  -6, -10, -9, 0,  0,  0,  0,  0,   0,   0,   0,   2,  15, 2,  6,  -6, 7,  -8, 0,
    0,   0,   0,   0,  0,   0,  0,  2,  15, 2,  -1,  -12, -1,  -15, 0,  0,  0,  0,  0,  0,  0,  0,
};

}  // namespace

VectorGlyph BuiltInGlyph(int number) {
    switch (number) {
        case 512:
            return kGlyph512;
        case 516:
            return kGlyph516;
        default:
            return {};
    }
}

}  // namespace render
