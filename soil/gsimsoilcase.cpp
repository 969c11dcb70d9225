/*
 * Turns a measured set-up of nine electrode groups into soil records, and into two text tables for
 * export. The groups come from the solver's segments and travel in a GsimSoilCase together with
 * the probes' transfer impedances. Storing reduces each group to a mean position relative to the
 * reference probe and appends one record per voltage probe to the soil object. The exports leave
 * the soil object alone: they share one step that checks symmetry and picks the frequency sample,
 * and another that appends the finished block to a file. The fixed group order links everything,
 * since groups are found by index alone.
 */
#include "soil/gsimsoilcase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/angleunits.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "soil/csoil.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

/// Groups of the set-up: the two current electrodes, the six voltage probes, the reference probe.
constexpr int kSetupGroups = 9;
// Voltage probe j, counted from 0, is group j + 2, so the probes fill groups 2 to 7 and the
// reference probe comes last.
constexpr int kReferenceGroup = 8;
constexpr int kProbes = 6;
/// The exports read the sample nearest this frequency, whatever the base frequency.
constexpr double kExportFrequency = 60.0;

/// Mean plan position of the group's segment centres; false for a group without segments.
bool GroupPosition(const std::vector<GsimSetupSegment>& group, double& x, double& y) {
    // An empty group leaves x and y untouched, and returning here avoids a division by zero below.
    if (group.empty())
        return false;
    x = y = 0.0;
    for (const GsimSetupSegment& s : group) {
        x += s.dCentreX;
        y += s.dCentreY;
    }
    x /= static_cast<double>(group.size());
    y /= static_cast<double>(group.size());
    return true;
}

/// Plan distance between the centres of the first segments of two groups (0 when one is empty).
double FirstSegmentDistance(const GsimSoilCase& data, int a, int b) {
    // The indices are not checked here; MakeExportGeometry makes sure of nine groups before it
    // calls.
    const auto& ga = data.vGroups[static_cast<std::size_t>(a)];
    const auto& gb = data.vGroups[static_cast<std::size_t>(b)];
    if (ga.empty() || gb.empty())
        return 0.0;
    return std::hypot(ga.front().dCentreX - gb.front().dCentreX, ga.front().dCentreY - gb.front().dCentreY);
}

/// Appends one block to a text file in `folder`, written atomically (the old text, then the
/// block). False after "Cannot Create/Open Wenner Data File: <path>".
bool AppendBlock(const std::string& path, const std::string& block) {
    std::string text;
    // A file that does not exist yet leaves the text empty, so the first export starts it. Binary
    // mode keeps the CR LF pairs already there as they are.
    if (std::FILE* old = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, old)) > 0)
            text.append(buffer, n);
        std::fclose(old);
    }
    // The file's lines end in CR LF, as every text file the program writes.
    for (char c : block) {
        // Only the new block is converted; running the old text through this as well would double
        // its carriage returns.
        if (c == '\n')
            text += '\r';
        text += c;
    }
    if (!common::WriteFileAtomically(path, text)) {
        KyrMessageBox("Cannot Create/Open Wenner Data File: " + path);
        return false;
    }
    return true;
}

/// The distances of the probes and the current electrodes to the reference probe, and the export
/// sample; false after a message when the arrangement is not symmetric or has no data.
struct ExportGeometry {
    double d[kProbes] = {};
    double a = 0.0, b = 0.0;
    // Index into each probe's row of vProbeTransfer, kept below the length of the shortest row.
    std::size_t sample = 0;
};

// The sizes are checked first because the distances and samples below index groups 0 to 8 and
// probes 0 to 5 directly.
bool MakeExportGeometry(const GsimSoilCase& data, const char* fileKind, ExportGeometry& g) {
    if (static_cast<int>(data.vGroups.size()) < kSetupGroups ||
        static_cast<int>(data.vProbeTransfer.size()) < kProbes)
        return false;
    for (int j = 0; j < kProbes; ++j)
        g.d[j] = FirstSegmentDistance(data, j + 2, kReferenceGroup);
    g.a = FirstSegmentDistance(data, 0, kReferenceGroup);
    g.b = FirstSegmentDistance(data, 1, kReferenceGroup);
    // Probe k is paired with probe k + 3 on the other side of the reference. Distances of 4.00 and
    // 4.08 m pass as equal; 4.00 and 4.15 m do not.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(g.d[k] - g.d[k + 3]) > 0.1) {
            KyrMessageBox(std::string("Voltage Probe Arrangement is NOT Symetric!\r\n") + fileKind +
                          " Data File Not Created");
            return false;
        }
    if (std::fabs(g.a - g.b) > 0.1) {
        KyrMessageBox(std::string("Current Probe Arrangement is NOT Symetric!\r\n") + fileKind +
                      " Data File Not Created");
        return false;
    }
    // The shortest row sets the limit, so that one sample index is valid for all six probes.
    std::size_t samples = data.vProbeTransfer[0].size();
    for (int j = 1; j < kProbes; ++j)
        samples = std::min(samples, data.vProbeTransfer[static_cast<std::size_t>(j)].size());
    if (samples == 0 || !(data.dFreqStep > 0.0))
        return false;
    // The sample nearest 60 Hz, at least the first above 0 Hz, and never past the samples there are.
    const double nearest = std::max(1.0, kExportFrequency / data.dFreqStep + 0.5);
    // The cast drops the fraction, so the added 0.5 rounds to the nearest: a 7 Hz step gives 9.07,
    // hence sample 9 at 63 Hz. A 200 Hz step gives 0.8, raised to sample 1; if there is just one
    // sample, index 0 is used.
    g.sample = std::min(static_cast<std::size_t>(nearest), samples - 1);
    return true;
}

}  // namespace

std::vector<std::vector<GsimSetupSegment>> GsimGroupsFromSolver(const M139Slvr& solver) {
    // A negative group count is taken as zero, since the cast would otherwise turn it into a huge
    // size.
    std::vector<std::vector<GsimSetupSegment>> groups(
        static_cast<std::size_t>(std::max(solver.GroupCount(), 0)));
    // Segments whose group number is outside the table are left out. The others keep the solver's
    // order, which matters because the exports measure from the first segment of a group.
    for (const CCondSeg& s : solver.ConductorSegments())
        if (s.iGroup >= 0 && s.iGroup < solver.GroupCount())
            groups[static_cast<std::size_t>(s.iGroup)].push_back(
                {s.ptCentre.x, s.ptCentre.y, s.GetDepth(), s.GetDiameter()});
    return groups;
}

int GSIM_StoreSoilData(CSoil& soil, const GsimSoilCase& data, int iCase) {
    if (soil.iSoilBusy.load() != 0) {
        // The running interpretation reads the records.
        KyrMessageBox("Computations In Progress...");
        return 0;
    }
    if (iCase == 0) {
        // The old records go before the set-up is checked, so a first case that is then refused
        // does not bring them back.
        soil.vSoilMeas.clear();
        if (data.vSelectedCasePaths.size() > 1) {
            soil.sSoilCaseNames.clear();
            for (const std::string& path : data.vSelectedCasePaths)
                soil.sSoilCaseNames += GetFileTitle(path) + ", ";
            soil.sSoilSite = "Multiple Cases";
        } else {
            soil.sSoilCaseNames = data.sCaseName;
            soil.sSoilSite = data.sCaseTitle;
        }
        soil.sSoilDate = FormatTimeText(data.tCaseDate, "%A, %B %d, %Y  %I:%M %p");
    }
    // One record serves all six probes: the label, probe size and current electrode positions are
    // filled once, and the loop at the end overwrites only what differs per probe.
    CSoilMeasurement record;
    record.pSoil = &soil;
    record.sLabel = data.sCaseName;

    if (static_cast<int>(data.vGroups.size()) < kSetupGroups) {
        KyrMessageBox("Invalid number of electrodes for soil resistivity analysis");
        return 0;
    }
    double depths = 0.0, diameters = 0.0;
    int segments = 0;
    for (int g = 0; g < kSetupGroups; ++g) {
        double deepest = 0.0;
        for (const GsimSetupSegment& s : data.vGroups[static_cast<std::size_t>(g)]) {
            deepest = std::max(deepest, s.dDepth);
            diameters += s.dDiameter;
            ++segments;
        }
        // Each group counts once, with its deepest segment: segments at 0.25 and 0.5 m add 0.5.
        // The diameter is averaged over segments instead, so a group cut into more segments weighs
        // more.
        depths += deepest;
    }
    // Leaves before the division by the segment count below.
    if (segments == 0) {
        KyrMessageBox("All Probe Segments Missing in GSIM_StoreSoilData()");
        return 0;
    }
    record.dLength = depths / kSetupGroups;
    record.dDiameter = diameters / segments;

    double originX = 0.0, originY = 0.0, x = 0.0, y = 0.0;
    if (!GroupPosition(data.vGroups[kReferenceGroup], originX, originY)) {
        KyrMessageBox("Missing Voltage Reference Probe in resistivity analysis");
        return 0;
    }
    if (!GroupPosition(data.vGroups[0], x, y)) {
        KyrMessageBox("Missing Current Electrode 1 in resistivity analysis");
        return 0;
    }
    // Positions are stored relative to the reference probe: with the reference at x = 10 and the
    // electrode at x = -20, dAx is -30.
    record.dAx = x - originX;
    record.dAy = y - originY;
    if (!GroupPosition(data.vGroups[1], x, y)) {
        KyrMessageBox("Missing Current Electrode 2 in resistivity analysis");
        return 0;
    }
    record.dBx = x - originX;
    record.dBy = y - originY;

    for (int n = 1; n <= kProbes; ++n) {
        if (!GroupPosition(data.vGroups[static_cast<std::size_t>(n) + 1], x, y)) {
            KyrMessageBox(common::CFormat("Missing Voltage Probe %d in soil resistivity analysis", n));
            return 0;
        }
        record.iProbeNumber = n;
        record.dPx = x - originX;
        record.dPy = y - originY;
        record.dFrequencyStep = data.dFreqStep;
        // The record is reused, so without this each probe would also carry the samples of the
        // probes before it.
        record.vSpectrum.clear();
        // Only the real part of the impedance is kept. A probe without a transfer row is still
        // stored, with an empty spectrum.
        if (static_cast<std::size_t>(n - 1) < data.vProbeTransfer.size())
            for (const std::complex<double>& z : data.vProbeTransfer[static_cast<std::size_t>(n - 1)])
                record.vSpectrum.push_back(z.real());
        soil.vSoilMeas.push_back(record);
    }
    soil.nSoilMeas = static_cast<int>(soil.vSoilMeas.size());
    return 1;
}

int ExportWennerData(const GsimSoilCase& data, const std::string& folder) {
    ExportGeometry g;
    if (!MakeExportGeometry(data, "Wenner", g))
        return 0;
    std::string block = common::CFormat("\n CASE: %s\n\n", data.sCasePath.c_str());
    block += "     Alpha  Resistance  Phase(Deg)\n";
    block += "----------  ----------  ----------\n";
    for (int j = 0; j < kProbes; ++j) {
        const double sign = j < 3 ? 1.0 : -1.0;  // yellow probes +, blue probes -
        const std::complex<double> z = data.vProbeTransfer[static_cast<std::size_t>(j)][g.sample];
        // Applying the sign first brings the probes on the negative side to the same phase: an
        // impedance of -2 ohms there reads about 0 degrees, not 180.
        const double phase = std::arg(sign * z) * kDegreesPerRadian;
        const double d = g.d[j];
        // Converts the voltage between probe and reference to the resistance of a four-probe
        // Wenner line with spacing 2d, assuming uniform soil. When a = 3d the set-up already is
        // such a line, and the factor is (0.5/d) / (1/(2d) - 1/(4d)) = 2, since the reference sits
        // midway and sees half the voltage.
        const double resistance = (0.5 / d) / (1.0 / (g.a - d) - 1.0 / (g.a + d)) * sign * z.real();
        block += common::CFormat("%10.4f  %10.4f  %10.2f\n", 2.0 * d * kFeetPerMetre, resistance, phase);
    }
    // The file name is joined on directly, so the folder has to end with its separator.
    return AppendBlock(folder + "WennerData.txt", block) ? 1 : 0;
}

int ExportSchlumbergerData(const GsimSoilCase& data, const std::string& folder) {
    ExportGeometry g;
    if (!MakeExportGeometry(data, "Schlumberger", g))
        return 0;
    std::string block = common::CFormat("\n CASE: %s\n\n", data.sCasePath.c_str());
    block += "     Alpha        Beta  Resistance  Phase(Deg)\n";
    block += "----------  ----------  ----------  ----------\n";
    for (int j = 0; j < kProbes; ++j) {
        const double sign = j < 3 ? 1.0 : -1.0;
        const std::complex<double> z = data.vProbeTransfer[static_cast<std::size_t>(j)][g.sample];
        const double phase = std::arg(sign * z) * kDegreesPerRadian;
        // Alpha is the full distance between the current electrodes and Beta that between the
        // paired probes, both in feet. The real part is doubled because each probe sees half the
        // pair's voltage against the midpoint; no conversion to another spacing is made, unlike in
        // the Wenner table.
        block += common::CFormat("%10.4f  %10.4f  %10.4f  %10.2f\n", 2.0 * g.a * kFeetPerMetre,
                                 2.0 * g.d[j] * kFeetPerMetre, 2.0 * sign * z.real(), phase);
    }
    return AppendBlock(folder + "SchlumbergerData.txt", block) ? 1 : 0;
}
