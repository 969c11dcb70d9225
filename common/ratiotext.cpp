#include "common/ratiotext.h"

#include <initializer_list>

#include "common/cformat.h"
#include "common/messagebox.h"

namespace {

struct Multiplier {
    char letter;
    double factor;
};

double Scaled(const std::string& side, std::initializer_list<Multiplier> multipliers) {
    double value = common::LeadingDouble(side);
    for (const auto& m : multipliers)
        if (side.find(m.letter) != std::string::npos)
            value *= m.factor;
    return value;
}

}  // namespace

double ParseRatio(const std::string& text, double& primary, double& secondary) {
    auto at = text.find('/');
    if (at == std::string::npos)
        at = text.find(':');
    if (at == std::string::npos)
        return 0.0;
    const std::string left = text.substr(0, at);
    const std::string right = text.substr(at + 1);
    primary = common::LeadingDouble(left);
    secondary = common::LeadingDouble(right);
    if (!(primary > 0 && secondary > 0))
        return 0.0;
    const std::initializer_list<Multiplier> letters = {
        {'m', 1e-3}, {'K', 1e3}, {'k', 1e3}, {'M', 1e6}, {'G', 1e9}};
    primary = Scaled(left, letters);
    secondary = Scaled(right, letters);
    return primary / secondary;
}

bool ParseTransformerRatio(const std::string& text, double& primary, double& secondary, bool showMessage) {
    auto at = text.find(':');
    if (at == std::string::npos)
        at = text.find('/');
    const std::initializer_list<Multiplier> letters = {
        {'k', 1e3}, {'K', 1e3}, {'M', 1e6}, {'m', 1e-3}, {'u', 1e-6}};
    if (at != std::string::npos) {
        primary = Scaled(text.substr(0, at), letters);
        secondary = Scaled(text.substr(at + 1), letters);
    }
    if (at == std::string::npos || !(primary > 0) || !(secondary > 0)) {
        if (showMessage)
            KyrMessageBox("Invalid Transformer Ratio: " + text);
        primary = secondary = 0;
        return false;
    }
    return true;
}
