#include "tools/lbe-generate/conductorcatalogue.h"

#include "tools/lbe-generate/strandgeometry.h"

namespace lbegen {

namespace {

// Conductivities in % IACS (100 % = 1.7241e-8 ohm metre at 20 degC).
constexpr double kIacs = 1.7241e-8;
// Annealed copper, 100 % IACS.
constexpr Material kCopper{"copper", kIacs, 0.00393, 8890.0};
// Low-carbon steel of ground rods, about 12 % IACS.
constexpr Material kSteel{"steel", kIacs / 0.12, 0.005, 7850.0};
// Galvanized high-strength steel strand, about 8 % IACS.
constexpr Material kStrandSteel{"strand steel", kIacs / 0.08, 0.005, 7850.0};
// Aluminium alloy 6063-T6 of pipes, about 53 % IACS.
constexpr Material kAluminiumAlloy{"aluminium 6063-T6", kIacs / 0.53, 0.0035, 2700.0};

// Minimum copper layer of copper-bonded ground rods: 10 mils.
constexpr double kCladding = 0.010;

// Wire count of class B concentric stranding by size in circular mils.
int ClassBStrands(double areaCmil) {
    if (areaCmil < 75000.0)
        return 7;  // up to 2 AWG
    if (areaCmil < 220000.0)
        return 19;  // 1 AWG to 4/0
    if (areaCmil < 550000.0)
        return 37;  // 250 to 500 kcmil
    return 61;      // 600 to 1000 kcmil
}

ConductorSize Stranded(const std::string& name, const Material& m, double areaCmil) {
    return {name, Construction::Stranded, &m, nullptr, ClassBStrands(areaCmil), areaCmil, 0.0, 0.0};
}

ConductorSize AwgStranded(const std::string& name, int gauge) {
    const double mils = AwgDiameterInches(gauge) * 1000.0;
    return Stranded(name, kCopper, mils * mils);
}

ConductorSize Rod(const std::string& name, const Material& m, double diameter) {
    return {name, Construction::SolidRod, &m, nullptr, 1, 0.0, diameter, 0.0};
}

ConductorSize CladRod(const std::string& name, double diameter) {
    return {name, Construction::CladRod, &kSteel, &kCopper, 1, 0.0, diameter, kCladding};
}

// Schedule 40 pipe: nominal size, outside diameter and wall in inches.
ConductorSize Pipe(const std::string& name, double outside, double wall) {
    return {name, Construction::Tube, &kAluminiumAlloy, nullptr, 1, 0.0, outside, wall};
}

// Seven-wire strand of nominal diameter d: wires of d / 3.
ConductorSize SevenWire(const std::string& name, double diameter) {
    const double wireMils = diameter / 3.0 * 1000.0;
    return {name, Construction::Stranded, &kStrandSteel, nullptr, 7, 7.0 * wireMils * wireMils, 0.0, 0.0};
}

}  // namespace

std::vector<ConductorType> ShippedConductorTypes() {
    std::vector<ConductorType> types;

    ConductorType copper{"COPPER", {}};
    const struct {
        const char* name;
        int gauge;
    } awg[] = {{"8", 8}, {"6", 6},   {"4", 4},    {"3", 3},    {"2", 2},
               {"1", 1}, {"1/0", 0}, {"2/0", -1}, {"3/0", -2}, {"4/0", -3}};
    for (const auto& a : awg)
        copper.sizes.push_back(AwgStranded(a.name, a.gauge));
    for (int kcmil : {250, 300, 350, 400, 500, 600, 700, 750, 800, 900, 1000})
        copper.sizes.push_back(Stranded(std::to_string(kcmil) + "KCM", kCopper, kcmil * 1000.0));
    types.push_back(copper);

    types.push_back(
        {"COP_CLAD", {CladRod("1/2", 0.5), CladRod("5/8", 0.625), CladRod("3/4", 0.75), CladRod("1", 1.0)}});

    types.push_back({"STEEL",
                     {Rod("1/2", kSteel, 0.5), Rod("5/8", kSteel, 0.625), Rod("3/4", kSteel, 0.75),
                      Rod("1", kSteel, 1.0)}});

    types.push_back(
        {"ALU_PIPE",
         {Pipe("1INCH", 1.315, 0.133), Pipe("1.25INCH", 1.660, 0.140), Pipe("1.5INCH", 1.900, 0.145),
          Pipe("2INCH", 2.375, 0.154), Pipe("2.5INCH", 2.875, 0.203), Pipe("3INCH", 3.500, 0.216),
          Pipe("4INCH", 4.500, 0.237)}});

    types.push_back({"HS",
                     {SevenWire("1/4HS", 0.25), SevenWire("5/16HS", 0.3125), SevenWire("3/8HS", 0.375),
                      SevenWire("7/16HS", 0.4375), SevenWire("1/2HS", 0.5)}});
    return types;
}

}  // namespace lbegen
