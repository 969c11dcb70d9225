/*
 * Saves a solver's segmentation and its solved matrices as text sections and loads them back. Both
 * directions rely on position: keywords, records and matrix values are read in the very order they
 * are written, so a change on one side needs the same change on the other. The segmentation has to
 * be read before the solution, because its counts tell how many solution lines follow. The flags
 * bSegmented and bSolved decide what is written, and a reader raises its flag only after its whole
 * section has been accepted. Ground model 3 sections also carry a frequency, which must match the
 * current one.
 */
#include "solver/m139slvr.h"

#include <climits>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <optional>

#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/keywordrecords.h"
#include "common/messagebox.h"
#include "common/numberscan.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "solver/ccondseg.h"
#include "solver/gndsegnode.h"
#include "solver/gndsegnoderecord.h"

namespace {

using common::CFormat;

constexpr char kSegmentationHeader[] = "GROUND_SEGMENTATION_OBJECTS";
// The segmentation reader sorts records by these words: the first goes to vCondSegs, the second to
// vContribSegs, the third to vGndSegNodes. Changing one makes files already saved unreadable.
constexpr char kCondSegHeader[] = "COND_SEG_CYL";
constexpr char kEquivSegHeader[] = "EQUIV_SEG_CYL";
constexpr char kNodeHeader[] = "GND_SEG_NODE";
/// Two frequency stamps within this many hertz belong to one analysis.
constexpr double kFrequencyTolerance = 0.01;

using common::ScanDoubles;
using common::ScanInts;

/// Bytes left in the file; LONG_MAX when its length is unknown.
long BytesLeft(const common::TextFile& file) {
    // An unknown length yields the largest long, so that a size check based on this value does not
    // reject a file merely because it cannot be measured. A position at or past the end yields 0.
    const long length = file.GetLength();
    const long position = file.GetPosition();
    if (length < 0 || position < 0)
        return LONG_MAX;
    return length > position ? length - position : 0;
}

void Line(common::TextFile& file, const std::string& text) {
    file.WriteString(text);
    file.WriteString("\n");
}

/// One value line of a solution block: " %16.8e" per value.
std::string Values(std::initializer_list<double> values) {
    // The space in front of every value keeps neighbours apart even when a number fills its whole
    // width, which the word count in SolutionLines::Next depends on.
    std::string text;
    for (double v : values)
        text += CFormat(" %16.8e", v);
    return text;
}

/// A value as the records' "%.6e" gives it back.
double AsWritten(double value) {
    // Goes through the text itself instead of rounding arithmetically, so the result is exactly
    // what a reader gets: 0.123456789 becomes "1.234568e-01" and returns as 0.1234568.
    return common::StrtodC(CFormat("%.6e", value).c_str(), nullptr);
}

/// The segment its record reads back as: ends, diameter and resistance per length at the record's
/// seven digits, and what the reader completes from them (centre, length, resistance). Written so,
/// a file the program wrote reads back to a segmentation that writes the same record again; the
/// length written from the unrounded ends would not be the one the reader takes.
CCondSeg AsRead(const CCondSeg& segment) {
    CCondSeg copy = segment;
    for (Point3D* point : {&copy.ptEnd1, &copy.ptEnd2})
        point->Set(AsWritten(point->x), AsWritten(point->y), AsWritten(point->z));
    copy.dDiameter = AsWritten(copy.dDiameter);
    copy.dResistancePerLength = AsWritten(copy.dResistancePerLength);
    // Has to follow the rounding above, since the derived values must come from the rounded ends.
    // ReadSegmentationSection makes the same call after reading a record.
    copy.UpdateGeometry(1);
    return copy;
}

/// Why a segment read from a file cannot be one of the model's, or an empty text: an end or the
/// centre beyond the extent an element may reach (a coordinate of -2^31 m lost its decimals on
/// every save), or values that are not finite numbers.
std::string SegmentFault(const CCondSeg& segment, int index, double limit) {
    // The tests are written as "not within the limit" rather than "beyond the limit" because a
    // comparison with NaN is false: NaN <= limit fails and the segment is refused, whereas NaN >
    // limit would let it through.
    const char* const axes[] = {"x", "y", "z"};
    for (const Point3D* point : {&segment.ptEnd1, &segment.ptEnd2, &segment.ptCentre}) {
        const double xyz[] = {point->x, point->y, point->z};
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(xyz[k]) <= limit))
                return CFormat("segment %d reaches %s = %g m, beyond the model's +-%g m", index, axes[k],
                               xyz[k], limit);
    }
    // A diameter of zero is accepted; a negative one, one above the limit or NaN is not.
    if (!(segment.dDiameter >= 0.0 && segment.dDiameter <= limit))
        return CFormat("segment %d has a diameter of %g m", index, segment.dDiameter);
    // These four are only required to be finite; their sign and size are not tested here.
    for (double value :
         {segment.dLength, segment.dResistancePerLength, segment.dResistance, segment.dConductance})
        if (!std::isfinite(value))
            return CFormat("segment %d has a length, resistance or conductance that is not a finite number",
                           index);
    return {};
}

/// The same for a segmentation node: its position within the model's extent.
std::string NodeFault(const GndSegNode& node, int index, double limit) {
    for (double value : {node.ptPosition.x, node.ptPosition.y, node.ptPosition.z})
        if (!(std::fabs(value) <= limit))
            return CFormat("node %d lies at %g m, beyond the model's +-%g m", index, value, limit);
    return {};
}

/// The analysis frequency of the solver's settings, hertz (the stamp of ground model D sections). No
/// host analysis record carries a frequency of its own: the power system's base frequency.
double SectionFrequency() {
    // Used both for the stamp written and for the comparison on reading, so a model 3 section
    // stops matching once the base frequency is changed.
    return GetBaseFrequency();
}

}  // namespace

// The count that ends the second line tells the reader how many index lines follow, one index to a
// line; a node without segments writes 0 and no further lines.
std::string FormatGndSegNode(const GndSegNode& node) {
    std::string text = std::string(kNodeHeader) + "\n";
    text += CFormat("%.6e %.6e %.6e %d %d %d %d\n", node.ptPosition.x, node.ptPosition.y, node.ptPosition.z,
                    node.iIsland, node.iGroup, node.iKind, static_cast<int>(node.vSegments.size()));
    for (int index : node.vSegments)
        text += CFormat("%d\n", index);
    return text;
}

// Expects the GND_SEG_NODE line to have been consumed already. The node is built aside and
// appended last, so a record that fails halfway leaves the list as it was.
int ReadGndSegNode(common::TextFile& file, std::vector<GndSegNode>& nodes) {
    std::string line;
    if (!file.ReadLine(line))
        return 0;
    double xyz[3];
    if (ScanDoubles(line, xyz, 3) != 3)
        return 0;
    // The four ints follow the three reals: scan past the reals first.
    const char* p = line.c_str();
    // ScanDoubles has confirmed three reals but does not tell where they end, so they are parsed
    // again just to move the pointer. In "1.0 2.0 -0.5 1 0 2 3" it stops after -0.5, leaving the
    // four integers 1 0 2 3, the last being the segment count.
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        common::StrtodC(p, &end);
        p = end;
    }
    int ints[4];
    if (ScanInts(p, ints, 4) != 4 || ints[3] < 0)
        return 0;
    // Every index takes a line of at least two bytes: a count the file cannot hold is damage.
    if (static_cast<long long>(ints[3]) * 2 > BytesLeft(file))
        return 0;
    GndSegNode node;
    node.ptPosition.Set(xyz[0], xyz[1], xyz[2]);
    node.iIsland = ints[0];
    node.iGroup = ints[1];
    node.iKind = ints[2];
    // Comes after the check against the bytes left: with 100 bytes remaining, a count above 50 has
    // been refused, so a damaged number does not turn into a huge reservation.
    node.vSegments.reserve(static_cast<std::size_t>(ints[3]));
    for (int i = 0; i < ints[3]; ++i) {
        if (!file.ReadLine(line))
            return 0;
        node.vSegments.push_back(common::LeadingInt(line));
    }
    nodes.push_back(std::move(node));
    return 1;
}

// Having no segmentation is not an error: nothing is written and the result is still 1.
int M139Slvr::WriteSegmentationSection(common::TextFile& file) const {
    if (!bSegmented)
        return 1;
    Line(file, "!" + std::string(50, '-'));
    // The stamp is written for model 3 alone, the one model for which the reader compares it.
    if (GetGroundModel() == 3)
        Line(file, CFormat("%s %.3f Hz", kSegmentationHeader, SectionFrequency()));
    else
        Line(file, kSegmentationHeader);
    // These eleven entries are read back in this same order. The numbers of groups, inner nodes,
    // segments and terminals are not written; the reader takes them from the lengths of the lists
    // and the number of segment records.
    WriteKeywordInt(file, "nNetNodes", nNetNodes);
    WriteKeywordInt(file, "nAerNodes", nAerNodes);
    WriteKeywordInt(file, "nGndNodes", nGndNodes);
    WriteKeywordStringList(file, "sGrpSymbolicName", sGrpSymbolicName);
    WriteKeywordStringList(file, "vGndTerminalNames", vGndTerminalNames);
    WriteKeywordIntList(file, "iFirstSegOfGroup", iFirstSegOfGroup);
    WriteKeywordIntList(file, "iTermToGroup", iTermToGroup);
    WriteKeywordIntList(file, "iGroupToTerm", iGroupToTerm);
    WriteKeywordIntList(file, "iInnerToGroup", iInnerToGroup);
    WriteKeywordIntList(file, "iTermToNode", iTermToNode);
    WriteKeywordIntList(file, "iIgnoredLayers", iIgnoredLayers);
    // Order matters here, since iFirstSegOfGroup refers to segments by their position in
    // vCondSegs, and that position is rebuilt from the order of the records.
    for (const CCondSeg& segment : vCondSegs)
        AsRead(segment).WriteData(file);
    for (const CCondSeg& segment : vContribSegs)
        AsRead(segment).WriteData(file);
    for (const GndSegNode& node : vGndSegNodes)
        file.WriteString(FormatGndSegNode(node));
    Line(file, "END");
    return 1;
}

// Needs both flags; otherwise it writes nothing and reports success. The section has no end mark,
// so its length follows from the counts alone. Model 0 with 2 groups and 5 earthed nodes gives 2 x
// 2 lines of three values and 2 x 5 lines of one, 14 lines after the header.
int M139Slvr::WriteSolutionSection(common::TextFile& file) const {
    if (!bSegmented || !bSolved)
        return 1;
    const int ng = nGndGroups, nt = nGndTerminals, ne = nGndNodes, ns = nSegments;
    switch (GetGroundModel()) {
        case 0:
            Line(file, "GROUND_SOLUTION_DATA_A");
            for (int i = 0; i < ng; ++i)
                for (int j = 0; j < ng; ++j)
                    Line(file, Values({GrGrpAdmittance[i][j], GrGrpImpedance[i][j], dTermToInnerXfer[i][j]}));
            for (int i = 0; i < ng; ++i)
                for (int j = 0; j < ne; ++j)
                    Line(file, Values({GrGrpUnitSolution[i][j]}));
            return 1;
        case 1:
        case 2:
            Line(file, "GROUND_SOLUTION_DATA_B");
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < nt; ++j)
                    Line(file, Values({rmat_TermAdmittance[i][j], rmat_TermImpedance[i][j]}));
            // The whole of the first matrix is written before the second begins, row by row. With
            // 2 terminals and 5 nodes that makes 10 lines for each.
            for (double** m : {rmat_TermNodeA.Get(), rmat_TermNodeB.Get()})
                for (int i = 0; i < nt; ++i)
                    for (int j = 0; j < ne; ++j)
                        Line(file, Values({m[i][j]}));
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < ns; ++j)
                    Line(file, Values({rmat_TermSegment[i][j]}));
            return 1;
        case 3: {
            // Complex values are written as real part then imaginary part, so an admittance and
            // impedance pair takes four words on a line and a single entry takes two.
            Line(file, CFormat("GROUND_SOLUTION_DATA_D %.3f Hz", SectionFrequency()));
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < nt; ++j) {
                    const std::complex<double> a = cmat_TermAdmittance[i][j], z = cmat_TermImpedance[i][j];
                    Line(file, Values({a.real(), a.imag(), z.real(), z.imag()}));
                }
            for (std::complex<double>** m : {cmat_TermNodeA.Get(), cmat_TermNodeB.Get()})
                for (int i = 0; i < nt; ++i)
                    for (int j = 0; j < ne; ++j)
                        Line(file, Values({m[i][j].real(), m[i][j].imag()}));
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < ns; ++j)
                    Line(file, Values({cmat_TermSegment[i][j].real(), cmat_TermSegment[i][j].imag()}));
            return 1;
        }
        default:
            KyrMessageBox("Invalid Ground Model in M139Slvr::WriteGroundSolutionData");
            return 0;
    }
}

// Starts at the first keyword, after the header line, whose frequency the caller passes as the
// stamp. Old data and both flags are cleared before anything is read, so a return of 0 leaves the
// solver unsegmented and unsolved.
int M139Slvr::ReadSegmentationSection(common::TextFile& file, SolverModel* model, std::optional<double> stamp,
                                      double coordinateLimit) {
    if (stamp)
        dSegmentationFrequency = *stamp;
    ClearSegmentation();
    bSegmented = 0;
    bSolved = 0;
    // The three decimals of the stamp round by at most 0.0005 Hz, well inside the tolerance. A
    // section stamped 60.000 Hz read at a base frequency of 50 Hz is off by 10 and is refused
    // without a message.
    if (GetGroundModel() == 3 && std::fabs(dSegmentationFrequency - SectionFrequency()) > kFrequencyTolerance)
        return 0;
    if (!ReadKeywordInt(file, "nNetNodes", nNetNodes) || !ReadKeywordInt(file, "nAerNodes", nAerNodes) ||
        !ReadKeywordInt(file, "nGndNodes", nGndNodes) ||
        !ReadKeywordStringList(file, "sGrpSymbolicName", sGrpSymbolicName) ||
        !ReadKeywordStringList(file, "vGndTerminalNames", vGndTerminalNames) ||
        !ReadKeywordIntList(file, "iFirstSegOfGroup", iFirstSegOfGroup) ||
        !ReadKeywordIntList(file, "iTermToGroup", iTermToGroup) ||
        !ReadKeywordIntList(file, "iGroupToTerm", iGroupToTerm) ||
        !ReadKeywordIntList(file, "iInnerToGroup", iInnerToGroup) ||
        !ReadKeywordIntList(file, "iTermToNode", iTermToNode) ||
        !ReadKeywordIntList(file, "iIgnoredLayers", iIgnoredLayers))
        return 0;

    std::string line;
    // Returns 0 so that a failing branch can show the message and leave in one statement.
    auto invalid = [&file](const std::string& data) {
        KyrMessageBox("Invalid segmentation data in " + file.GetFileName() + "\r\nData: " + data);
        return 0;
    };
    // Either END or the end of the file stops the loop. Any other word that is not a known record
    // header, a blank line included, rejects the section.
    while (file.ReadLine(line)) {
        const std::string word = common::TrimWhite(line);
        if (word == "END")
            break;
        if (word == kCondSegHeader || word == kEquivSegHeader) {
            auto segment = std::make_unique<CCondSeg>(model, this);
            if (!segment->ReadData(file))
                return 0;
            // Must come before the fault test, which looks at the centre, length and resistance
            // completed here as well as at the values read.
            segment->UpdateGeometry(1);
            // Counts both collections before the append, so the number in a fault message is the
            // segment's place among all segment records: after 12 conductor segments and 1
            // contributing segment the next is 13.
            const int index = vCondSegs.Count() + vContribSegs.Count();
            if (const std::string fault = SegmentFault(*segment, index, coordinateLimit); !fault.empty()) {
                ClearSegmentation();
                return invalid(fault);
            }
            (word == kCondSegHeader ? vCondSegs : vContribSegs).Append(std::move(segment));
        } else if (word == kNodeHeader) {
            if (!ReadGndSegNode(file, vGndSegNodes))
                return invalid(line);
            // ReadGndSegNode has appended the node by now, so it is checked in place at the back
            // of the list and dropped with everything else if it is out of range.
            const int index = static_cast<int>(vGndSegNodes.size()) - 1;
            if (const std::string fault = NodeFault(vGndSegNodes.back(), index, coordinateLimit);
                !fault.empty()) {
                ClearSegmentation();
                return invalid(fault);
            }
        } else {
            return invalid(line);
        }
    }
    // The earthed equations are the centres of buried conductor segments: more of them than
    // segments (or a negative count) is damage, and would size the solver's square matrices.
    if (nGndNodes < 0 || nNetNodes < 0 || nAerNodes < 0 || nGndNodes > vCondSegs.Count())
        return invalid(CFormat("nGndNodes %d, nNetNodes %d, nAerNodes %d", nGndNodes, nNetNodes, nAerNodes));
    // The counts are derived from what was actually read, so they agree with the lists that they
    // bound: three entries in iTermToGroup make three terminals.
    nGndGroups = static_cast<int>(sGrpSymbolicName.size());
    nInnerNodes = static_cast<int>(iInnerToGroup.size());
    nSegments = vCondSegs.Count();
    nGndTerminals = static_cast<int>(iTermToGroup.size());
    // The index tables and node numbers of a file index the solver's arrays: one out of range is
    // damage, and the segmentation read is dropped.
    std::string reason;
    if (!CheckSegmentationTables(reason)) {
        ClearSegmentation();
        return invalid(reason);
    }
    bSegmented = 1;
    return 1;
}

namespace {

/// Reads the value tuples of one solution block; a line must split into exactly `words` words,
/// except that one-value lines (`words` 0) are taken whole as one number.
class SolutionLines {
public:
    explicit SolutionLines(common::TextFile& file) : m_file(file) {}

    // Returns false at the end of the file or when the number of words differs, and stores values
    // only after the words have been counted.
    bool Next(int words, double* values) {
        if (!m_file.ReadLine(m_line))
            return false;
        if (words == 0) {
            values[0] = common::LeadingDouble(m_line);
            return true;
        }
        // One place more than the widest tuple of four values, so that a surplus word has room to
        // show up in the count.
        std::string tokens[5];
        if (TokenizeLine(m_line, tokens, 5) != words)
            return false;
        for (int i = 0; i < words; ++i)
            values[i] = common::LeadingDouble(tokens[i]);
        return true;
    }
    const std::string& Last() const { return m_line; }

private:
    common::TextFile& m_file;
    std::string m_line;
};

}  // namespace

// Relies on the counts left by the segmentation. A section whose letter or frequency does not suit
// the ground model is refused before anything is freed, so a solution already held stays valid in
// that case.
int M139Slvr::ReadSolutionSection(common::TextFile& file, char section, std::optional<double> stamp) {
    if (stamp)
        dSolutionFrequency = *stamp;
    const int model = GetGroundModel();
    if (section == 'A' && model != 0)
        return 0;
    if (section == 'B' && model == 0)
        return 0;
    if (section == 'D' &&
        (model != 3 || std::fabs(dSolutionFrequency - SectionFrequency()) > kFrequencyTolerance))
        return 0;
    // The flag is lowered before the matrices are released, and it stays down if the allocation or
    // any later line fails.
    bSolved = 0;
    FreeAnalysisData();
    if (!AllocateAnalysisData())
        return 0;

    // The same counts the writer used; a different value for any of them would shift every
    // following line into the wrong matrix entry.
    const int ng = nGndGroups, nt = nGndTerminals, ne = nGndNodes, ns = nSegments;
    SolutionLines lines(file);
    double v[4] = {0, 0, 0, 0};
    // The matrices keep what was read up to the bad line, and bSolved at 0 marks them as not
    // holding a solution.
    auto fail = [&]() {
        KyrMessageBox("Invalid ground solution data in file " + file.GetFileName() +
                      "\r\nLast Line Read: " + lines.Last());
        bSolved = 0;
        return 0;
    };
    if (section == 'A') {
        for (int i = 0; i < ng; ++i)
            for (int j = 0; j < ng; ++j) {
                if (!lines.Next(3, v))
                    return fail();
                GrGrpAdmittance[i][j] = v[0];
                GrGrpImpedance[i][j] = v[1];
                dTermToInnerXfer[i][j] = v[2];
            }
        for (int i = 0; i < ng; ++i)
            for (int j = 0; j < ne; ++j) {
                if (!lines.Next(0, v))
                    return fail();
                GrGrpUnitSolution[i][j] = v[0];
            }
    } else if (section == 'B') {
        for (int i = 0; i < nt; ++i)
            for (int j = 0; j < nt; ++j) {
                if (!lines.Next(2, v))
                    return fail();
                rmat_TermAdmittance[i][j] = v[0];
                rmat_TermImpedance[i][j] = v[1];
            }
        // The whole first matrix is filled before the second, as the writer laid them out; here a
        // line is one number, hence the 0 passed for the words.
        for (double** m : {rmat_TermNodeA.Get(), rmat_TermNodeB.Get()})
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < ne; ++j) {
                    if (!lines.Next(0, v))
                        return fail();
                    m[i][j] = v[0];
                }
        for (int i = 0; i < nt; ++i)
            for (int j = 0; j < ns; ++j) {
                if (!lines.Next(0, v))
                    return fail();
                rmat_TermSegment[i][j] = v[0];
            }
    } else {
        for (int i = 0; i < nt; ++i)
            for (int j = 0; j < nt; ++j) {
                if (!lines.Next(4, v))
                    return fail();
                // Words 0 and 1 form the admittance, words 2 and 3 the impedance: "1 2 3 4" is
                // stored as 1 + 2i and 3 + 4i.
                cmat_TermAdmittance[i][j] = {v[0], v[1]};
                cmat_TermImpedance[i][j] = {v[2], v[3]};
            }
        for (std::complex<double>** m : {cmat_TermNodeA.Get(), cmat_TermNodeB.Get()})
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < ne; ++j) {
                    if (!lines.Next(2, v))
                        return fail();
                    m[i][j] = {v[0], v[1]};
                }
        for (int i = 0; i < nt; ++i)
            for (int j = 0; j < ns; ++j) {
                if (!lines.Next(2, v))
                    return fail();
                cmat_TermSegment[i][j] = {v[0], v[1]};
            }
    }
    // Reached only when every expected line was read. Lines after the last expected one are left
    // in the file for the caller.
    bSolved = 1;
    return 1;
}

// Returns the solver to the state of having no sections, releasing the data along with the flags
// that vouch for it.
void M139Slvr::DropFileSections() {
    ClearSegmentation();
    FreeAnalysisData();
    bSegmented = 0;
    bSolved = 0;
    // With -1 in place, a model 3 section that brings no stamp of its own fails the frequency
    // test: against 50 Hz the difference is 51, far above the tolerance.
    dSegmentationFrequency = -1.0;
    dSolutionFrequency = -1.0;
}
