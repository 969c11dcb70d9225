#include "tools/lbe-generate/conductorrecord.h"

#include <cmath>
#include <vector>

#include "common/cformat.h"
#include "library/conductorformulas.h"
#include "library/kelvinfunctions.h"
#include "tools/lbe-generate/strandgeometry.h"

namespace lbegen {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMetresPerInch = 0.0254;
constexpr double kMetresPerMile = 1609.344;
constexpr double kSquareMetresPerCmil = kPi / 4.0 * 0.0254e-3 * 0.0254e-3;
constexpr double kPoundsPerKilogram = 1.0 / 0.45359237;

double At25(const Material& m) {
    return m.resistivity20 * (1.0 + m.alpha20 * (kReferenceTemperature - 20.0));
}

double Round(double value, double step) {
    return std::round(value / step) * step;
}

double CircleArea(double diameterInches) {
    const double r = diameterInches * 0.5 * kMetresPerInch;
    return kPi * r * r;
}

// Radius of a steel core of one wire, or of seven (a centre wire and six around it).
double CoreRadius(const ConductorSize& size, double coreWire) {
    return size.coreStrands == 1 ? coreWire / 2.0 : 1.5 * coreWire;
}

}  // namespace

ConductorRecord MakeRecord(const ConductorSize& size) {
    ConductorRecord rec{};
    rec.name = size.name;
    rec.ampacity = 9999.0;
    rec.strandDiameter = 9999.0;
    rec.steelStrandDiameter = 9999.0;

    double conductancePerMetre = 0.0;  // siemens metres: 1 / (ohms per metre)
    double massPerMetre = 0.0;         // kg per metre
    double areaSquareMetres = 0.0;
    double exactDiameter = 0.0;
    double gmrInches = 0.0;  // computed below from the rounded diameter

    switch (size.construction) {
        case Construction::Stranded: {
            const double wire = std::sqrt(size.areaCmil / size.strands) / 1000.0;
            exactDiameter = StrandedDiameter(size.strands, wire);
            areaSquareMetres = size.areaCmil * kSquareMetresPerCmil;
            conductancePerMetre = areaSquareMetres / At25(*size.material);
            massPerMetre = areaSquareMetres * size.material->density;
            rec.strands = std::to_string(size.strands);
            rec.strandDiameter = Round(wire, 1e-5);
            break;
        }
        case Construction::SolidRod:
            exactDiameter = size.diameter;
            areaSquareMetres = CircleArea(size.diameter);
            conductancePerMetre = areaSquareMetres / At25(*size.material);
            massPerMetre = areaSquareMetres * size.material->density;
            break;
        case Construction::CladRod: {
            exactDiameter = size.diameter;
            areaSquareMetres = CircleArea(size.diameter);
            const double core = CircleArea(size.diameter - 2.0 * size.wall);
            const double layer = areaSquareMetres - core;
            conductancePerMetre = core / At25(*size.material) + layer / At25(*size.cladding);
            massPerMetre = core * size.material->density + layer * size.cladding->density;
            break;
        }
        case Construction::Tube:
            exactDiameter = size.diameter;
            areaSquareMetres = CircleArea(size.diameter) - CircleArea(size.diameter - 2.0 * size.wall);
            conductancePerMetre = areaSquareMetres / At25(*size.material);
            massPerMetre = areaSquareMetres * size.material->density;
            break;
        case Construction::SteelReinforced: {
            const double wire = std::sqrt(size.areaCmil / size.strands) / 1000.0;
            const double coreWire = wire * size.coreWireRatio;
            exactDiameter = 2.0 * (CoreRadius(size, coreWire) + size.layers.size() * wire);
            areaSquareMetres = size.areaCmil * kSquareMetresPerCmil;
            const double coreArea = size.coreStrands * CircleArea(coreWire);
            conductancePerMetre = areaSquareMetres / At25(*size.material) + coreArea / At25(*size.core);
            massPerMetre = areaSquareMetres * size.material->density + coreArea * size.core->density;
            rec.strands = std::to_string(size.strands) + "/" + std::to_string(size.coreStrands);
            rec.strandDiameter = Round(wire, 1e-5);
            rec.steelStrandDiameter = Round(coreWire, 1e-5);
            break;
        }
    }

    rec.diameter = Round(exactDiameter, 1e-4);
    // The geometric mean radius scales with the diameter, so it is taken for the printed one.
    const double scale = rec.diameter / exactDiameter;
    switch (size.construction) {
        case Construction::Stranded:
            gmrInches = StrandedGmr(size.strands, std::sqrt(size.areaCmil / size.strands) / 1000.0) * scale;
            break;
        case Construction::SolidRod:
        case Construction::CladRod:
            gmrInches = SolidGmr(rec.diameter / 2.0);
            break;
        case Construction::Tube:
            gmrInches = TubeGmr(rec.diameter / 2.0, (size.diameter - 2.0 * size.wall) * scale / 2.0);
            break;
        case Construction::SteelReinforced: {
            const double wire = std::sqrt(size.areaCmil / size.strands) / 1000.0;
            const double core = CoreRadius(size, wire * size.coreWireRatio);
            std::vector<WireLayer> layers;
            for (std::size_t j = 0; j < size.layers.size(); ++j)
                layers.push_back({size.layers[j], core + (j + 0.5) * wire});
            gmrInches = LayeredGmr(layers, wire) * scale;
            break;
        }
    }
    rec.gmrFeet = gmrInches / 12.0;

    rec.dcResistance = kMetresPerMile / conductancePerMetre;
    // Skin effect of the round wire whose DC resistance and diameter are those of the record.
    const double r = rec.diameter * 0.5 * kMetresPerInch;
    const double sigma = kMetresPerMile / (rec.dcResistance * kPi * r * r);
    rec.resistance60 = rec.dcResistance * ConductorInternalResistance(60.0, sigma, r) * (kPi * r * r * sigma);

    rec.inductiveReactance = library::InductiveReactanceFromGmr(rec.gmrFeet);
    rec.capacitiveReactance = library::CapacitiveReactanceFromDiameter(rec.diameter);
    rec.areaKcmil = areaSquareMetres / kSquareMetresPerCmil / 1000.0;
    rec.weight = massPerMetre * kPoundsPerKilogram * kMetresPerMile;
    return rec;
}

std::string FormatRecord(const ConductorRecord& rec) {
    std::string out =
        common::CFormat("%-12s %10.6f %10.6f %10.7f %10.7f %8.2f %8.3f %8.4f\r\n", rec.name.c_str(),
                        rec.dcResistance, rec.resistance60, rec.inductiveReactance, rec.capacitiveReactance,
                        rec.ampacity, rec.areaKcmil, rec.diameter);
    out += common::CFormat("%6.0f   %12s %8.5f %8.0f %8.0f %8.4f %8.0f %8.1f\r\n", 0.0, rec.strands.c_str(),
                           rec.strandDiameter, 0.0, 0.0, 0.0, 0.0, rec.weight);
    out += common::CFormat("            %9.4f\r\n", rec.steelStrandDiameter);
    return out;
}

}  // namespace lbegen
