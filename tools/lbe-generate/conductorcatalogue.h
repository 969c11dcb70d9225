#pragma once

#include <string>
#include <vector>

// The conductor types and sizes the installation ships, each described by its construction and
// material; the record columns are derived from these by the formulas of conductorrecord.h.

namespace lbegen {

/// Metal of a conductor: resistivity at 20 degC (ohm metres), its temperature coefficient per
/// degC at 20 degC, and density (kg per cubic metre).
struct Material {
    const char* name;
    double resistivity20;
    double alpha20;
    double density;
};

enum class Construction {
    Stranded,         // concentric-lay strand of equal wires
    SolidRod,         // one round solid wire or rod
    CladRod,          // steel rod with a bonded copper layer
    Tube,             // round pipe
    SteelReinforced,  // aluminium wires in layers around a stranded steel core
};

/// One size of one type, as built.
struct ConductorSize {
    std::string name;
    Construction construction;
    const Material* material;  // the only metal, or the core of a clad rod
    const Material* cladding;  // CladRod only
    int strands;               // Stranded: wire count; others 1
    double areaCmil;           // Stranded: nominal metal area, circular mils
    double diameter;           // SolidRod, CladRod, Tube: outside diameter, inches
    double wall;               // Tube: wall thickness; CladRod: cladding thickness (inches)
    // SteelReinforced only: the core's metal, its wire count (1 or 7) and its wire diameter as a
    // fraction of the aluminium wire's, and the aluminium wire count of each layer, innermost first.
    const Material* core = nullptr;
    int coreStrands = 0;
    double coreWireRatio = 0.0;
    std::vector<int> layers = {};
};

struct ConductorType {
    std::string name;  // file base name, upper case
    std::vector<ConductorSize> sizes;
    std::vector<std::string> notes = {};  // how the type's columns were obtained, for its header
};

/// Every type the installation ships.
std::vector<ConductorType> ShippedConductorTypes();

}  // namespace lbegen
