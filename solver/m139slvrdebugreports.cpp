// Debug listings of the segmentation and the measurement model, fixed-width, line by line to the
// debug output (which this program discards). Lengths marked "feet" are converted from metres.

#include <cmath>

#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/lengthunits.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"

namespace {

/// Degrees per radian as the earth current report writes phases.
constexpr double kReportDegrees = 57.29;
// Number of rows in the probe table of DebugGeometricAttributesReport, which reads entries 0 to 5
// of each probe array, so none of them may be shorter than six.
constexpr int kProbes = 6;

}  // namespace

// Writes three tables from the segmentation as it stands. The first two walk vCondSegs in the same
// order and print its index first, so row 12 of one describes the same segment as row 12 of the
// other; the third turns group boundaries into segment ranges.
int M139Slvr::DebugSegmentReport() {
    using common::CFormat;
    // The text goes through the member sMessage, so a report overwrites whatever message was held
    // there and leaves its own last line behind.
    auto line = [this](std::string text) {
        sMessage = std::move(text);
        DebugWrite(sMessage);
    };
    // Applied to the coordinates and lengths of the second table; the diameter in the first is
    // printed as stored.
    const double ft = kFeetPerMetre;
    line(
        "\n segm grp conducto    conductor conductor                       con\n"
        "  no. no.     name         size  diameter resistance conductanc typ\n"
        " ---- --- -------- ------------ --------- ---------- ---------- ---\n");
    for (int i = 0; i < vCondSegs.Count(); ++i) {
        const CCondSeg& s = vCondSegs[i];
        line(CFormat(" %4d %3d %8s %12s %9.5f %10.6f %10.3f %3d\n", i, s.iGroup, s.sCondType.c_str(),
                     s.sCondSize.c_str(), s.dDiameter, s.dResistance, s.dConductance, s.iPlacement));
    }
    line(
        "\n segm  xmfrst  ymfrst  zmfrst  xmlast  ymlast  zmlast  xcmcor  ycmcor  zcmcor  smleng\n"
        "  no.  (feet)  (feet)  (feet)  (feet)  (feet)  (feet)  (feet)  (feet)  (feet)  (feet)\n"
        " ---- ------- ------- ------- ------- ------- ------- ------- ------- ------- -------\n");
    for (int i = 0; i < vCondSegs.Count(); ++i) {
        const CCondSeg& s = vCondSegs[i];
        line(CFormat(" %4d %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f\n", i, s.ptEnd1.x * ft,
                     s.ptEnd1.y * ft, s.ptEnd1.z * ft, s.ptEnd2.x * ft, s.ptEnd2.y * ft, s.ptEnd2.z * ft,
                     s.ptCentre.x * ft, s.ptCentre.y * ft, s.ptCentre.z * ft, s.dLength * ft));
    }
    line(
        "\n group  group    first    last\n index number  element element\n------ ------  ------- -------\n");
    // Entry g + 1 closes group g, so the table needs one entry more than there are groups. With
    // {0, 4, 9}, group 0 prints 0 to 3 and group 1 prints 4 to 8. The second bound ends the
    // listing early when the closing entry is absent.
    for (int g = 0; g < nGndGroups && g + 1 < static_cast<int>(iFirstSegOfGroup.size()); ++g) {
        // A group beyond the end of the name list still gets its row, with a blank name.
        const std::string name = g < static_cast<int>(sGrpSymbolicName.size()) ? sGrpSymbolicName[g] : "";
        line(CFormat("%6d %6s  %7d %7d\n", g, name.c_str(), iFirstSegOfGroup[static_cast<std::size_t>(g)],
                     iFirstSegOfGroup[static_cast<std::size_t>(g + 1)] - 1));
    }
    return 1;
}

// The columns under this heading are laid out by the elements themselves through FormatReportLine,
// so a change to the heading has to be matched there.
int M139Slvr::DebugPrimitiveElementReport() {
    for (const char* text :
         {"\n------------------------\n", "Primitive Electrode Data\n", "------------------------\n\n",
          "      Type      Group   X (feet)   Y (feet)  Cond.Type  Cond.Size\n",
          "---------- ---------- ---------- ---------- ---------- ----------\n"}) {
        sMessage = text;
        DebugWrite(sMessage);
    }
    // Without a model the count is 0, which leaves the heading and the closing newline and keeps
    // the loop from touching pModel.
    const int count = pModel != nullptr ? pModel->GetElementCount() : 0;
    for (int i = 0; i < count; ++i)
        if (const SolverElement* element = pModel->ElementAt(i)) {
            sMessage = element->FormatReportLine();
            DebugWrite(sMessage);
        }
    sMessage = '\n';
    DebugWrite(sMessage);
    return 1;
}

// Lists the solution's test values, then the earth current per earthed node, then voltage and
// current per terminal. Arrays that are not allocated leave their table with a heading and no
// rows.
int M139Slvr::DebugEarthCurrentReport() {
    using common::CFormat;
    auto line = [this](std::string text) {
        sMessage = std::move(text);
        DebugWrite(sMessage);
    };
    line(CFormat("Variable dGrdResFreOvRho:\t%7.4f\n", dGrdResFreOvRho));
    line(CFormat("Variable dTestGrgResFree:\t%7.4f\n", dTestGrgResFree));
    line(CFormat("Variable dTestGrdResAppar:\t%7.4f\n", dTestGrdResAppar));
    line(" -----------------------------------------\n");
    line(" |    (earth current report)             |\n");
    line(" -----------------------------------------\n");
    line(CFormat("total no. of segments           : %5d\n", nSegments));
    line("segment        real   reactive  magnitude      phase\n");
    line("-------  ---------- ---------- ---------- ----------\n");
    // The rows run over the earthed nodes, not over the segment total printed above, so there can
    // be fewer rows than that total. The null test sits in the loop condition and is met before
    // the first access.
    for (int i = 0; cvec_SegEarthCurrent != nullptr && i < nGndNodes; ++i) {
        const std::complex<double> c = cvec_SegEarthCurrent[i];
        const double magnitude = std::abs(c);
        // For 3 + 4i the magnitude is 5 and the angle 0.927295 rad, printed as 53.12474 with the
        // factor 57.29. A zero current has no direction, so its phase is written as 0.
        line(CFormat(" %6d  %10.5f %10.5f %10.5f %10.5f\n", i, c.real(), c.imag(), magnitude,
                     magnitude > 0.0 ? std::arg(c) * kReportDegrees : 0.0));
    }
    line("---------Interface voltage and current-------------\n");
    line("no.  -------voltage--------  -------current--------\n");
    line("           real   imaginary        real   imaginary\n");
    line("---  ----------  ----------  ----------  ----------\n");
    if (pHost != nullptr && cvec_TermVoltage != nullptr && cvec_TermCurrent != nullptr) {
        const int interfaces = static_cast<int>(pHost->vInterfaceNames.size());
        // The last interface name gets no row, and nGndTerminals keeps the index inside the solved
        // terminals: four names and three terminals give rows 0 to 2.
        for (int t = 0; t + 1 < interfaces && t < nGndTerminals; ++t)
            line(CFormat("%3d  %10.5f  %10.5f  %10.5f  %10.5f\n", t, cvec_TermVoltage[t].real(),
                         cvec_TermVoltage[t].imag(), cvec_TermCurrent[t].real(), cvec_TermCurrent[t].imag()));
    }
    return 1;
}

// Prints the terminal and group mappings in both directions, so that iTermToGroup can be compared
// with iGroupToTerm by eye. A table without entries to count is left out together with its
// heading.
int M139Slvr::DebugInterfaceIndexReport() {
    using common::CFormat;
    auto line = [this](std::string text) {
        sMessage = std::move(text);
        DebugWrite(sMessage);
    };
    if (nGndTerminals > 0) {
        line("\nInterface Indices\n\n");
        line("  term# Terminal Name  Group  Node#\n");
        line("  ----- -------------  -----  -----\n");
        // Three separate lists are read with one index, so the loop stops at the shortest of them
        // as well as at nGndTerminals.
        for (int t = 0; t < nGndTerminals && t < static_cast<int>(vGndTerminalNames.size()) &&
                        t < static_cast<int>(iTermToGroup.size()) && t < static_cast<int>(iTermToNode.size());
             ++t)
            line(CFormat("  %5d  %13s  %5d  %5d\n", t, vGndTerminalNames[static_cast<std::size_t>(t)].c_str(),
                         iTermToGroup[static_cast<std::size_t>(t)],
                         iTermToNode[static_cast<std::size_t>(t)]));
    }
    if (nGndGroups > 0) {
        line("  group#  iGroupToTerm\n");
        line("  ------  ------------\n");
        for (int g = 0; g < nGndGroups && g < static_cast<int>(iGroupToTerm.size()); ++g)
            line(CFormat("  %5d %12d\n", g, iGroupToTerm[static_cast<std::size_t>(g)]));
    }
    return 1;
}

// Prints the distances and centres held by the solver, scaled from metres to feet; the probe
// cosine is a pure number and is not scaled.
int M139Slvr::DebugGeometricAttributesReport() {
    using common::CFormat;
    auto line = [this](std::string text) {
        sMessage = std::move(text);
        DebugWrite(sMessage);
    };
    const double ft = kFeetPerMetre;
    line("\n");
    line("Computed Geometric Attributes Report (All Dimensions in FEET)");
    line("\n");
    line("\n");
    line("  #  AveGrdProbe  AveCreProbe  MinGrdProbe  MinCreProbe  ProbeXcoord  ProbeYcoord  ProbeCosine\n");
    line("--- ------------ ------------ ------------ ------------ ------------ ------------ ------------\n");
    // The null test on dAveGrdPrbDist stands for all the probe arrays, which therefore have to be
    // allocated together.
    for (int j = 0; dAveGrdPrbDist != nullptr && j < kProbes; ++j)
        line(CFormat("%3d %12.3f %12.3f %12.3f %12.3f %12.3f %12.3f %12.3f %12.3f\n", j,
                     dAveGrdPrbDist[j] * ft, dAveCrePrbDist[j] * ft, dMinGrdPrbDist[j] * ft,
                     dMinCrePrbDist[j] * ft, dPrbCentreX[j] * ft, dPrbCentreY[j] * ft, dPrbCentreZ[j] * ft,
                     dPrbCreCosine[j]));
    line("\n");
    line("  # MaxGrdGrpLength\n");
    line("--- ---------------\n");
    for (int g = 0; g < nGndGroups && g < static_cast<int>(dMaxGrdGrpLength.size()); ++g)
        line(CFormat("%3d   %12.3f\n", g, dMaxGrdGrpLength[static_cast<std::size_t>(g)] * ft));
    line("\n");
    // From here the texts start with the newline instead of ending with it, so each one closes the
    // line before it and the lone newline after the last closes the report.
    line(CFormat("\nCurrent Electrode:  %12.3f, %12.3f", dCreCentreX * ft, dCreCentreY * ft));
    line(CFormat("\nGround Under Test:  %12.3f, %12.3f", dGrdCentreX * ft, dGrdCentreY * ft));
    line(CFormat("\ndGrdCreDistance  %12.3f", dGrdCreDistance * ft));
    line(CFormat("\ndGrSystemLength  %12.3f", dGrSystemLength * ft));
    line("\n");
    return 1;
}
