#include "forms/formcodes.h"

namespace forms {

FontFace FontFaceOf(int code) {
    switch (code) {
        case 0:
            return {"Arial", FontFamily::Swiss};
        case 1:
            return {"Times", FontFamily::Roman};
        case 2:
            return {"Courier", FontFamily::Modern};
        case 3:
            return {"Symbol", FontFamily::DontCare};
        case 4:
            return {"Script MT Bold", FontFamily::DontCare};
        default:
            return {"", FontFamily::Script};
    }
}

int FontWeightOf(int code) {
    switch (code) {
        case 0:
            return 400;
        case 1:
            return 600;
        case 2:
            return 700;
        default:
            return 900;
    }
}

std::optional<platform::EdgeStyle> EdgeStyleOf(int frameStyle) {
    switch (frameStyle) {
        case 0:
            return platform::EdgeStyle::Bump;
        case 1:
            return platform::EdgeStyle::Etched;
        case 2:
            return platform::EdgeStyle::Raised;
        case 3:
            return platform::EdgeStyle::Sunken;
        default:
            return std::nullopt;
    }
}

}  // namespace forms
