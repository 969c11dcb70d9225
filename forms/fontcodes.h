#pragma once

namespace forms {

/// The font of an item as its form record gives it: face and weight codes and the italic flag.
struct FontCodes {
    int face = 0;
    int weight = 0;
    int italic = 0;
};

}  // namespace forms
