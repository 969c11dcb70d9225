#pragma once

#include <string>

#include "tools/lbe-generate/conductorcatalogue.h"

// The three record lines of one conductor size in the library's units (ohms per mile, megohm-miles,
// kcmil, inches, pounds per mile), derived from its construction:
//   DC resistance   resistivity at 25 degC over the metal area (aluminium and steel core in
//                   parallel for a steel-reinforced conductor; wires taken straight, without the
//                   lengthening of their lay);
//   area            the metal area; the aluminium area of a steel-reinforced conductor;
//   GMR             of the current-carrying wires from their positions (the aluminium layers of a
//                   steel-reinforced conductor; its core carries no current);
//   weight          metal area times density;
//   60 Hz resistance the DC value times the skin-effect ratio of the library's own routine;
//   diameter        outside diameter, printed with four decimals;
//   reactances      from the printed diameter: X = 0.2796 log10(1 / GMR feet) ohms per mile,
//                   X' = (4.1 / 60) log10(24 / diameter inches) megohm-miles, so that the
//                   diameter and GMR the look-ups derive from them agree with the diameter column.

namespace lbegen {

/// Temperature to which the library's DC resistances refer, degC.
inline constexpr double kReferenceTemperature = 25.0;

struct ConductorRecord {
    std::string name;
    double dcResistance;  // ohms per mile at 25 degC
    double resistance60;  // ohms per mile
    double inductiveReactance;
    double capacitiveReactance;
    double ampacity;  // 9999: not given
    double areaKcmil;
    double diameter;  // inches, rounded to the printed four decimals
    double gmrFeet;
    std::string strands = "1";   // wire count, "aluminium/steel" for a steel-reinforced conductor
    double strandDiameter;       // inches; 9999 when not stranded
    double steelStrandDiameter;  // inches; 9999 without a steel core
    double weight;               // pounds per mile
};

ConductorRecord MakeRecord(const ConductorSize& size);

/// The record's three lines, each ended with CR LF.
std::string FormatRecord(const ConductorRecord& record);

}  // namespace lbegen
