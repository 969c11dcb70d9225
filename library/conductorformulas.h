#pragma once

#include <string>

// Conductor physics that the data library derives from a record: the skin-effect scaling of the
// 60 Hz resistance, the reactance columns and the material classifiers of a type name.

/// Resistance in ohms per mile at a frequency in Hz, scaled from the 60 Hz resistance by the skin
/// effect of a solid non-magnetic round wire whose DC resistance (ohms per mile) and diameter
/// (inches) are those given. At 60 Hz it is the 60 Hz resistance exactly. A DC resistance or a
/// diameter of 0 or less leaves nothing to scale by: the 60 Hz resistance is returned.
double ConductorResistanceAtFrequency(double frequency, double dcResistance, double resistance60,
                                      double diameter);

/// The two materials of a conductor type ("COPPER", "ALUMINUM", "STEEL"; the second empty for a
/// single metal), judged from the trimmed, upper-cased name. Returns 1.
int ConductorMaterialsOfType(const std::string& type, std::string& first, std::string& second);

/// Resistance temperature coefficient per degree Celsius of a conductor type, judged from its
/// upper-cased name. Returns 1.
int ConductorTemperatureCoefficient(const std::string& type, double& coefficient);

/// Area in kcmil of a ring of outer and inner diameter in inches.
double AnnulusAreaKcmil(double outerDiameter, double innerDiameter);

/// Geometric mean radius in feet of a round conductor of the given radius (inches) whose metal area
/// (kcmil) fills a ring at its outside: a solid wire when the area fills the circle, else a tube.
double ConductorGmrFeet(double radiusInches, double areaKcmil);

namespace library {

/// Geometric mean radius (feet) from the inductive reactance at 1 foot spacing and 60 Hz (ohms per
/// mile), and back.
double GmrFromInductiveReactance(double reactance);
double InductiveReactanceFromGmr(double gmrFeet);

/// Diameter (inches) from the capacitive reactance at 1 foot spacing and 60 Hz (megohm-miles),
/// and back.
double DiameterFromCapacitiveReactance(double reactance);
double CapacitiveReactanceFromDiameter(double diameterInches);

}  // namespace library
