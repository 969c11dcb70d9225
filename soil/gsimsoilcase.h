#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

class CSoil;
class M139Slvr;

// The soil side of the instrument's Soil Resistivity function: the measured six-probe set-up of a
// case becomes instrument (GSIM) soil records of the case's soil interpretation. The measurement
// analysis segments the set-up on the case's solver, fills a GsimSoilCase and calls
// GSIM_StoreSoilData once per case (index 0 for the first), then starts the interpretation.

/// One segment of a grounding group of the set-up, metres.
struct GsimSetupSegment {
    double dCentreX = 0.0;
    double dCentreY = 0.0;
    double dDepth = 0.0;  ///< depth of the deeper end, positive below the surface
    double dDiameter = 0.0;
};

/// What the soil records need of one measured soil case.
struct GsimSoilCase {
    /// The grounding groups in the set-up's order: MAIN-GND (current electrode 1), CURR-RET (current
    /// electrode 2), PROBE-1Y to PROBE-3B, REFERENCE (the voltage reference probe).
    std::vector<std::vector<GsimSetupSegment>> vGroups;
    /// The reduced transfer impedance of each of the six probes per reduced sample, ohms.
    std::vector<std::vector<std::complex<double>>> vProbeTransfer;
    double dFreqStep = 0.0;  ///< hertz between reduced samples
    std::string sCaseName;
    std::string sCaseTitle;
    std::string sCasePath;       ///< folder and case name, without extension
    std::int64_t tCaseDate = 0;  ///< seconds since 1970
    /// The cases chosen for joint processing ("Open Multiple Soil Resistivity Cases"); one or none
    /// for a single case.
    std::vector<std::string> vSelectedCasePaths;
};

/// The groups of a segmented set-up, from the solver's segments and group table.
std::vector<std::vector<GsimSetupSegment>> GsimGroupsFromSolver(const M139Slvr& solver);

/// Appends one record per voltage probe to the soil's measurements; case 0 first empties them and
/// sets the report's header texts. 1, or 0 after a message (records stored before a missing probe
/// stay). Refused while the soil's interpretation is running.
int GSIM_StoreSoilData(CSoil& soil, const GsimSoilCase& data, int iCase);

/// Appends the developer exports "WennerData.txt" and "SchlumbergerData.txt" of the case (the
/// probes seen as symmetric Wenner and Schlumberger arrangements about the reference probe) in
/// `folder`. 1 when the block was written, 0 after a message.
int ExportWennerData(const GsimSoilCase& data, const std::string& folder);
int ExportSchlumbergerData(const GsimSoilCase& data, const std::string& folder);
