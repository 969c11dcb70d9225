#include "library/conductorformulas.h"

#include <cmath>
#include <numbers>

#include "common/lengthunits.h"
#include "library/kelvinfunctions.h"
#include "library/lbetext.h"

namespace {

// Inductive reactance per decade of GMR (ohms per mile at 60 Hz) and capacitive reactance per
// decade of radius (megohm-miles times hertz).
constexpr double kInductivePerDecade = 0.2796;
constexpr double kCapacitivePerDecadeHz = 4.1;
constexpr double kBaseFrequency = 60.0;
// One kcmil is a thousand circular mils: pi / 4 square mils each.
constexpr double kSquareMetresPerKcmil = 5.067074790974978e-7;
constexpr double kKcmilPerSquareMetre = 1973525.2413899847;

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

double ConductorResistanceAtFrequency(double frequency, double dcResistance, double resistance60,
                                      double diameter) {
    if (dcResistance <= 0.0 || diameter <= 0.0)
        return resistance60;
    const double r = diameter * 0.5 * kMetresPerInch;
    const double sigma = kMetresPerMile / (dcResistance * std::numbers::pi * r * r);
    // The ratio first, so that the base frequency gives the 60 Hz value to the last bit.
    return resistance60 * (ConductorInternalResistance(frequency, sigma, r) /
                           ConductorInternalResistance(kBaseFrequency, sigma, r));
}

int ConductorMaterialsOfType(const std::string& type, std::string& first, std::string& second) {
    const std::string name = library::TrimmedUpper(type);
    second.clear();
    if (Contains(name, "COP")) {
        first = "COPPER";
    } else if (Contains(name, "ACSR")) {
        first = "ALUMINUM";
        second = "STEEL";
    } else if (Contains(name, "A")) {
        first = "ALUMINUM";
    } else {
        first = "STEEL";
    }
    return 1;
}

int ConductorTemperatureCoefficient(const std::string& type, double& coefficient) {
    const std::string name = library::TrimmedUpper(type);
    if (Contains(name, "AA") || Contains(name, "AC") || Contains(name, "AL") || Contains(name, "OPG"))
        coefficient = 0.00403;
    else if (Contains(name, "COP"))
        coefficient = 0.00393;
    else
        coefficient = 0.005;
    return 1;
}

double AnnulusAreaKcmil(double outerDiameter, double innerDiameter) {
    const double outer = outerDiameter * 0.5 * kMetresPerInch;
    const double inner = innerDiameter * 0.5 * kMetresPerInch;
    return (outer * outer - inner * inner) * std::numbers::pi * kKcmilPerSquareMetre;
}

double ConductorGmrFeet(double radiusInches, double areaKcmil) {
    const double a = radiusInches * kMetresPerInch;
    const double c2 = a * a - areaKcmil * kSquareMetresPerKcmil / std::numbers::pi;
    double gmr = 0.0;
    if (c2 <= 0.0) {
        gmr = std::exp(-0.25) * a;
    } else {
        // A tube of inner radius c: ln GMR = ln a - c^4 ln(a/c) / (a^2 - c^2)^2 + (3c^2 - a^2) / (4 (a^2 -
        // c^2)).
        const double d = a * a - c2;
        gmr = std::exp(std::log(a) - c2 * c2 / (d * d) * std::log(a / std::sqrt(c2)) +
                       (3.0 * c2 - a * a) / (4.0 * d));
    }
    return gmr * kFeetPerMetre;
}

namespace library {

double GmrFromInductiveReactance(double reactance) {
    return std::pow(10.0, -reactance / kInductivePerDecade);
}

double InductiveReactanceFromGmr(double gmrFeet) {
    return kInductivePerDecade * std::log10(1.0 / gmrFeet);
}

double DiameterFromCapacitiveReactance(double reactance) {
    return 24.0 * std::pow(10.0, -reactance * kBaseFrequency / kCapacitivePerDecadeHz);
}

double CapacitiveReactanceFromDiameter(double diameterInches) {
    return kCapacitivePerDecadeHz / kBaseFrequency * std::log10(24.0 / diameterInches);
}

}  // namespace library
