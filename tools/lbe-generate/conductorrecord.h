#pragma once

#include <string>

#include "tools/lbe-generate/conductorcatalogue.h"

// The three record lines of one conductor size in the library's units (ohms per mile, megohm-miles,
// kcmil, inches, pounds per mile), derived from its construction:
//   DC resistance   resistivity at 25 degC over the metal area;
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
    std::string strands = "1";  // wire count; "1" for a rod or a pipe
    double strandDiameter;      // inches; 9999 when not stranded
    double weight;              // pounds per mile
};

ConductorRecord MakeRecord(const ConductorSize& size);

/// The record's three lines, each ended with CR LF.
std::string FormatRecord(const ConductorRecord& record);

/// The data-format header of a conductor file of the type, ending with the start line.
std::string FormatHeader(const std::string& type);

}  // namespace lbegen
