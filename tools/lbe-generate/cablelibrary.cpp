#include "tools/lbe-generate/cablelibrary.h"

#include <cmath>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "tools/lbe-generate/strandgeometry.h"

namespace lbegen {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSquareInchesPerKcmil = kPi / 4000.0;
constexpr double kSquareMetresPerCmil = kPi / 4.0 * 0.0254e-3 * 0.0254e-3;
constexpr double kPoundsPerKilogram = 1.0 / 0.45359237;
constexpr double kFrequency = 60.0;

// Insulating and jacketing compounds: relative permittivity and thermal resistivity (K m / W) as
// IEC 60287-1-1 Table 3 and IEC 60287-2-1 Table 1 give them, density (kg per cubic metre), and the
// highest conductor temperature (degC) of cables insulated with it.
struct Compound {
    const char* name;
    double permittivity;
    double thermalResistivity;
    double density;
    double maxTemperature;
};
constexpr Compound kXlpe{"XLPE", 2.5, 3.5, 920.0, 90.0};
constexpr Compound kEpr{"EPR", 3.0, 5.0, 1300.0, 90.0};
constexpr Compound kPaper{"PAPER", 4.0, 6.0, 1100.0, 80.0};
constexpr Compound kPolyethylene{"PE", 2.3, 3.5, 930.0, 75.0};
constexpr Compound kPvc{"PVC", 8.0, 5.0, 1400.0, 70.0};
constexpr const Compound* kInsulations[] = {&kXlpe, &kEpr, &kPaper, &kPolyethylene, &kPvc};
constexpr const Compound* kJackets[] = {&kPolyethylene, &kPvc};

// Metals: library code, resistivity at 20 degC (ohm metres), temperature coefficient, density.
struct Metal {
    const char* code;
    double resistivity20;
    double alpha20;
    double density;
};
constexpr Metal kCopper{"C", 1.7241e-8, 0.00393, 8890.0};
constexpr Metal kAluminium{"A", 2.8264e-8, 0.00403, 2705.0};
constexpr Metal kLead{"L", 21.4e-8, 0.004, 11340.0};

enum class Shield {
    ConcentricNeutral,  // copper wires of a third of the conductor's area
    Tape,               // a copper tape of the given thickness, taken without its overlap
    Sheath,             // an extruded lead sheath of the given thickness
};

// One cable type: its voltage class, conductor, insulation system, shield and jacket.
struct CableType {
    const char* file;
    const char* voltage;  // part of each record's name
    const Metal* conductor;
    const Compound* insulation;
    double insulation_mils;  // wall of the voltage class at 100 % insulation level
    Shield shield;
    const Metal* shieldMetal;
    double shield_mils;
    const Compound* jacket;
    double jacket_mils;
    std::vector<double> sizes;  // conductor areas, circular mils
};

// Semiconducting conductor and insulation screens of every cable, mils.
constexpr double kStrandScreenMils = 15.0;
constexpr double kInsulationScreenMils = 40.0;

// Conditions of the rating: depth of the cable's centre, soil thermal resistivity, soil ambient.
constexpr double kDepthInches = 36.0;
constexpr double kSoilRho = 0.9;
constexpr double kAmbient = 20.0;

std::vector<CableType> CableTypes() {
    const double awg2 = 66360.0, awg1_0 = 105600.0, awg2_0 = 133100.0, awg4_0 = 211600.0;
    return {
        {"XLPE15",
         "15KV",
         &kCopper,
         &kXlpe,
         175.0,
         Shield::ConcentricNeutral,
         &kCopper,
         0.0,
         &kPolyethylene,
         50.0,
         {awg2, awg1_0, awg2_0, awg4_0, 350000.0, 500000.0, 750000.0, 1000000.0}},
        {"EPR25",
         "25KV",
         &kAluminium,
         &kEpr,
         260.0,
         Shield::Tape,
         &kCopper,
         5.0,
         &kPvc,
         80.0,
         {awg1_0, awg4_0, 350000.0, 500000.0, 750000.0, 1000000.0}},
        {"PILC15",
         "15KV",
         &kCopper,
         &kPaper,
         180.0,
         Shield::Sheath,
         &kLead,
         95.0,
         &kPolyethylene,
         80.0,
         {awg4_0, 350000.0, 500000.0, 750000.0}},
    };
}

std::string SizeText(double cmil) {
    const struct {
        double cmil;
        const char* name;
    } awg[] = {{66360.0, "2"}, {105600.0, "1/0"}, {133100.0, "2/0"}, {211600.0, "4/0"}};
    for (const auto& a : awg)
        if (cmil == a.cmil)
            return a.name;
    return common::CFormat("%.0fKCM", cmil / 1000.0);
}

// Wire count of class B concentric stranding by size.
int ClassBStrands(double cmil) {
    return cmil < 75000.0 ? 7 : cmil < 220000.0 ? 19 : cmil < 550000.0 ? 37 : 61;
}

double RingArea(double outer, double inner) {
    return kPi / 4.0 * (outer * outer - inner * inner);
}

// Everything derived for one cable; lengths in inches, areas in square inches.
struct Cable {
    std::string name;
    std::string size;
    double conductorDiameter;
    double shieldInner;
    double shieldKcmil;
    double shieldOuter;
    double jacketOuter;
    double weight;  // pounds per 1000 feet
    double ampacity;
};

Cable MakeCable(const CableType& type, double cmil) {
    Cable c{};
    c.size = SizeText(cmil);
    c.name = c.size + "_" + type.voltage;
    const int strands = ClassBStrands(cmil);
    c.conductorDiameter = StrandedDiameter(strands, std::sqrt(cmil / strands) / 1000.0);
    const double wall = (kStrandScreenMils + type.insulation_mils + kInsulationScreenMils) / 1000.0;
    c.shieldInner = c.conductorDiameter + 2.0 * wall;
    const double conductorArea = cmil * 1e-6 * kPi / 4.0;  // square inches
    switch (type.shield) {
        case Shield::ConcentricNeutral:
            c.shieldKcmil = cmil / 3000.0;
            break;
        case Shield::Tape:
            c.shieldKcmil = kPi * c.shieldInner * type.shield_mils / 1000.0 / kSquareInchesPerKcmil;
            break;
        case Shield::Sheath: {
            const double t = type.shield_mils / 1000.0;
            c.shieldKcmil = kPi * (c.shieldInner + t) * t / kSquareInchesPerKcmil;
            break;
        }
    }
    // The shield is taken as the ring of its area, as the library derives its outer diameter.
    const double shieldArea = c.shieldKcmil * kSquareInchesPerKcmil;
    c.shieldOuter = std::sqrt(shieldArea * 4.0 / kPi + c.shieldInner * c.shieldInner);
    c.jacketOuter = c.shieldOuter + 2.0 * type.jacket_mils / 1000.0;

    const double squareMetresPerSquareInch = kMetresPerInch * kMetresPerInch;
    const double kgPerMetre = (conductorArea * type.conductor->density +
                               RingArea(c.shieldInner, c.conductorDiameter) * type.insulation->density +
                               shieldArea * type.shieldMetal->density +
                               RingArea(c.jacketOuter, c.shieldOuter) * type.jacket->density) *
                              squareMetresPerSquareInch;
    c.weight = kgPerMetre * kPoundsPerKilogram * 1000.0 * kMetresPerFoot;

    const Metal& metal = *type.conductor;
    const double hot = type.insulation->maxTemperature;
    const double dc =
        metal.resistivity20 * (1.0 + metal.alpha20 * (hot - 20.0)) / (cmil * kSquareMetresPerCmil);
    c.ampacity = BuriedCableAmpacity(
        c.conductorDiameter * kMetresPerInch, wall * kMetresPerInch, c.shieldOuter * kMetresPerInch,
        type.jacket_mils / 1000.0 * kMetresPerInch, kDepthInches * kMetresPerInch,
        type.insulation->thermalResistivity, type.jacket->thermalResistivity, kSoilRho,
        SkinEffectResistance(dc, kFrequency), hot - kAmbient);
    return c;
}

std::string CableDataFile(const CableType& type) {
    std::string text;
    text += common::CFormat("! %s cables: %s insulation, %.0f mils (100 %% level), %s conductor\r\n",
                            type.voltage, type.insulation->name, type.insulation_mils,
                            type.conductor == &kCopper ? "copper" : "aluminium");
    text += "! Line 1: NAME SIZE COND_MAT COND_DIAM SHIELD_IDIAM SHIELD_AREA JACKET_ODIAM SHIELD_MAT\r\n";
    text += "! Line 2: INSULATION_MAT JACKET_MAT WEIGHT AMPACITY\r\n";
    text += "! COND_DIAM: class B concentric stranding, (2k + 1) wire diameters (inches).\r\n";
    text += common::CFormat(
        "! SHIELD_IDIAM: conductor + 2 x (%.0f mil strand screen + insulation + %.0f mil insulation "
        "screen).\r\n",
        kStrandScreenMils, kInsulationScreenMils);
    switch (type.shield) {
        case Shield::ConcentricNeutral:
            text +=
                "! SHIELD_AREA: copper concentric neutral of one third of the conductor area (kcmil).\r\n";
            break;
        case Shield::Tape:
            text += common::CFormat(
                "! SHIELD_AREA: %.0f mil copper tape, pi x SHIELD_IDIAM x thickness, overlap left out "
                "(kcmil).\r\n",
                type.shield_mils);
            break;
        case Shield::Sheath:
            text += common::CFormat(
                "! SHIELD_AREA: %.0f mil lead sheath, pi x (SHIELD_IDIAM + t) x t (kcmil).\r\n",
                type.shield_mils);
            break;
    }
    text += common::CFormat(
        "! JACKET_ODIAM: the ring of the shield area on SHIELD_IDIAM, plus 2 x %.0f mil %s jacket "
        "(inches).\r\n",
        type.jacket_mils, type.jacket->name);
    text += "! WEIGHT: pounds per 1000 feet, from the areas and densities of metal and compounds.\r\n";
    text += common::CFormat(
        "! AMPACITY: amperes, IEC 60287 thermal resistances, one cable %.0f in deep in soil of %.1f K m/W "
        "at\r\n",
        kDepthInches, kSoilRho);
    text += common::CFormat(
        "!   %.0f degC, conductor at %.0f degC, 60 Hz skin effect, no dielectric or shield losses.\r\n",
        kAmbient, type.insulation->maxTemperature);
    for (double cmil : type.sizes) {
        const Cable c = MakeCable(type, cmil);
        text += common::CFormat("%-12s %-8s %s %7.4f %7.4f %8.2f %7.4f %s\r\n", c.name.c_str(),
                                c.size.c_str(), type.conductor->code, c.conductorDiameter, c.shieldInner,
                                c.shieldKcmil, c.jacketOuter, type.shieldMetal->code);
        text += common::CFormat("    %s %s %.1f %.0f\r\n", type.insulation->name, type.jacket->name, c.weight,
                                c.ampacity);
    }
    return text;
}

std::string MaterialFile(const char* what, const char* values, bool jacket) {
    std::string text = common::CFormat("! %s materials: MATERIAL name %s\r\n", what, values);
    text += "! Values of IEC 60287-1-1 Table 3 and IEC 60287-2-1 Table 1.\r\n";
    if (jacket) {
        for (const Compound* c : kJackets)
            text +=
                common::CFormat("MATERIAL %s %.1f %.1f\r\n", c->name, c->thermalResistivity, c->permittivity);
    } else {
        for (const Compound* c : kInsulations)
            text += common::CFormat("MATERIAL %s %.1f\r\n", c->name, c->permittivity);
    }
    text += "END\r\n";
    return text;
}

// The configurations are laid out for the 500 kcmil 15 kV XLPE cable.
std::string ConfigurationFile() {
    const CableType reference = CableTypes().front();
    const Cable cable = MakeCable(reference, 500000.0);
    const double d = cable.jacketOuter / 12.0;  // feet
    const double depth = kDepthInches / 12.0;
    std::string text;
    text += "! Cable configurations: NAME, TITLE, CABLE x y (feet, y up, ground at y = 0),\r\n";
    text += "! CONDUIT x y inner-radius wall (feet, feet, inches, inches), END.\r\n";
    text += common::CFormat("! Laid out for the %s cable of %.3f in outer diameter.\r\n", cable.name.c_str(),
                            cable.jacketOuter);
    const auto cableLine = [&](double x, double y) { text += common::CFormat("CABLE %.4f %.4f\r\n", x, y); };

    text += "NAME TREFOIL\r\n";
    text += common::CFormat("TITLE Three cables in touching trefoil, %.0f in deep\r\n", kDepthInches);
    cableLine(-d / 2.0, -depth);
    cableLine(d / 2.0, -depth);
    cableLine(0.0, -depth + d * std::sqrt(3.0) / 2.0);
    text += "END\r\n";

    // Flat formation: one diameter plus 6 in between centres.
    const double spacing = d + 0.5;
    text += "NAME FLAT\r\n";
    text += common::CFormat("TITLE Three cables flat, %.1f in apart, %.0f in deep\r\n", spacing * 12.0,
                            kDepthInches);
    for (int k = -1; k <= 1; ++k)
        cableLine(k * spacing, -depth);
    text += "END\r\n";

    // Three cables cradled in a 5 in schedule 40 PVC conduit (5.047 in inside, 0.258 in wall): the
    // middle one at the bottom, the others beside it on the circle of centres, touching it.
    const double inner = 5.047 / 2.0 / 12.0, radius = d / 2.0;
    const double ring = inner - radius;
    const double angle = 2.0 * std::asin(radius / ring);
    text += "NAME DUCT\r\n";
    text += common::CFormat("TITLE Three cables in a 5 in conduit, %.0f in deep\r\n", kDepthInches);
    text += common::CFormat("CONDUIT %.4f %.4f %.4f %.4f\r\n", 0.0, -depth, 5.047 / 2.0, 0.258);
    cableLine(-ring * std::sin(angle), -depth - ring * std::cos(angle));
    cableLine(0.0, -depth - ring);
    cableLine(ring * std::sin(angle), -depth - ring * std::cos(angle));
    text += "END\r\n";

    // Two flat circuits whose nearest cables are 24 in apart.
    const double offset = spacing + 1.0;
    text += "NAME TWO-CIRCUITS\r\n";
    text += "TITLE Two flat circuits, 24 in apart\r\n";
    for (double centre : {-offset, offset})
        for (int k = -1; k <= 1; ++k)
            cableLine(centre + k * spacing, -depth);
    text += "END\r\n";
    return text;
}

}  // namespace

double SkinEffectResistance(double dcResistance, double frequency) {
    const double xs2 = 8.0 * kPi * frequency / dcResistance * 1e-7;
    const double xs4 = xs2 * xs2;
    return dcResistance * (1.0 + xs4 / (192.0 + 0.8 * xs4));
}

double BuriedCableAmpacity(double conductorDiameter, double insulationThickness, double underJacket,
                           double jacketThickness, double depth, double insulationRho, double jacketRho,
                           double soilRho, double acResistance, double temperatureRise) {
    const double t1 =
        insulationRho / (2.0 * kPi) * std::log(1.0 + 2.0 * insulationThickness / conductorDiameter);
    const double t3 = jacketRho / (2.0 * kPi) * std::log(1.0 + 2.0 * jacketThickness / underJacket);
    const double outer = underJacket + 2.0 * jacketThickness;
    const double u = 2.0 * depth / outer;
    const double t4 = soilRho / (2.0 * kPi) * std::log(u + std::sqrt(u * u - 1.0));
    return std::sqrt(temperatureRise / (acResistance * (t1 + t3 + t4)));
}

std::vector<LibraryFile> CableLibraryFiles() {
    std::vector<LibraryFile> files;
    files.push_back({"INSULATN.MTR", MaterialFile("Insulation", "relative-permittivity", false)});
    files.push_back(
        {"JACKET.MTR", MaterialFile("Jacket", "thermal-resistivity(K.m/W) relative-permittivity", true)});
    for (const CableType& type : CableTypes())
        files.push_back({std::string(type.file) + ".CNC", CableDataFile(type)});
    files.push_back({"CABLE.GEO", ConfigurationFile()});
    return files;
}

}  // namespace lbegen
