#pragma once

#include <string>
#include <vector>

// The cable library the installation ships: the insulation and jacket material files, the cable
// data files of each cable type and the cable configuration file, each derived from the cables'
// construction and published material constants (see cablelibrary.cpp).

namespace lbegen {

struct LibraryFile {
    std::string name;  // file name in the data folder
    std::string text;  // CR LF line ends
};

/// INSULATN.MTR, JACKET.MTR, one <TYPE>.CNC per cable type, and CABLE.GEO.
std::vector<LibraryFile> CableLibraryFiles();

/// Steady-state rating in amperes of one cable laid directly in the ground, by the thermal
/// resistances of IEC 60287-1-1 and -2-1 without dielectric and shield losses: conductor diameter
/// and insulation-system thickness (m), diameter under and thickness of the jacket (m), depth of the
/// cable's centre (m), thermal resistivities (K m / W) of insulation, jacket and soil, the AC
/// resistance at the conductor's highest temperature (ohms per metre) and the temperature rise (K).
double BuriedCableAmpacity(double conductorDiameter, double insulationThickness, double underJacket,
                           double jacketThickness, double depth, double insulationRho, double jacketRho,
                           double soilRho, double acResistance, double temperatureRise);

/// AC resistance of a round stranded conductor from its DC resistance (ohms per metre) by the skin
/// effect formula of IEC 60287-1-1 (ks = 1) at the frequency.
double SkinEffectResistance(double dcResistance, double frequency);

}  // namespace lbegen
