/*
 * Writes a solver's segmentation and solution as text sections and reads them back into a solver.
 * The segmentation carries keyword records, then segments and nodes, and closes with END; the
 * solution is a bare run of numbers whose length follows from the counts of the segmentation. The
 * segmentation must therefore be read before the solution. Each reader clears its flag, bSegmented
 * or bSolved, before it fills the arrays and sets it only at the very end, so a failed reading
 * does not pass for a usable result.
 */
#include "ground/groundsolversections.h"

#include <climits>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>

#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/keywordrecords.h"
#include "common/messagebox.h"
#include "common/numberscan.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "elements/electrode.h"
#include "solver/ccondseg.h"
#include "solver/gndsegnode.h"
#include "solver/m139slvr.h"

namespace {

using common::CFormat;

constexpr char kSegmentationHeader[] = "GROUND_SEGMENTATION_OBJECTS";
constexpr char kCondSegHeader[] = "COND_SEG_CYL";
constexpr char kEquivSegHeader[] = "EQUIV_SEG_CYL";
constexpr char kNodeHeader[] = "GND_SEG_NODE";
/// Two frequency stamps within this many hertz belong to one analysis.
constexpr double kFrequencyTolerance = 0.01;

using common::ScanDoubles;
using common::ScanInts;

/// Bytes left in the file; LONG_MAX when its length is unknown.
long BytesLeft(const common::TextFile& file) {
    // A position beyond the end counts as nothing left, so the result is not negative.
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
    // The space before each field keeps values apart even when one fills all 16 places, as
    // -1.00000000e-100 does. 0.5 is written as 5.00000000e-01 after three spaces.
    std::string text;
    for (double v : values)
        text += CFormat(" %16.8e", v);
    return text;
}

/// A value as the records' "%.6e" gives it back.
double AsWritten(double value) {
    // Formats and parses again: 1.23456789 comes back as 1.234568.
    return common::StrtodC(CFormat("%.6e", value).c_str(), nullptr);
}

/// The segment its record reads back as: ends, diameter and resistance per length at the record's
/// seven digits, and what the reader completes from them (centre, length, resistance). Written so,
/// a file the program wrote reads back to a segmentation that writes the same record again; the
/// length written from the unrounded ends would not be the one the reader takes.
CCondSeg AsRead(const CCondSeg& segment) {
    // The rounding is done on a copy, so the solver's own segment keeps its full precision.
    // UpdateGeometry comes last because it derives its values from the rounded ends.
    CCondSeg copy = segment;
    for (Point3D* point : {&copy.ptEnd1, &copy.ptEnd2})
        point->Set(AsWritten(point->x), AsWritten(point->y), AsWritten(point->z));
    copy.dDiameter = AsWritten(copy.dDiameter);
    copy.dResistancePerLength = AsWritten(copy.dResistancePerLength);
    copy.UpdateGeometry(1);
    return copy;
}

/// Why a segment read from a file cannot be one of the model's, or an empty text: an end or the
/// centre beyond the extent an element may reach (a coordinate of -2^31 m lost its decimals on
/// every save), or values that are not finite numbers.
std::string SegmentFault(const CCondSeg& segment, int index) {
    // The comparisons are written as "not within" because any comparison with NaN is false: a NaN
    // coordinate fails the test here, whereas "greater than the limit" would let it pass. The
    // first fault found is the one reported.
    const char* const axes[] = {"x", "y", "z"};
    for (const Point3D* point : {&segment.ptEnd1, &segment.ptEnd2, &segment.ptCentre}) {
        const double xyz[] = {point->x, point->y, point->z};
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(xyz[k]) <= Electrode::kCoordinateLimit))
                return CFormat("segment %d reaches %s = %g m, beyond the model's +-%g m", index, axes[k],
                               xyz[k], Electrode::kCoordinateLimit);
    }
    // A diameter of exactly 0 is accepted; a negative one or NaN is not.
    if (!(segment.dDiameter >= 0.0 && segment.dDiameter <= Electrode::kCoordinateLimit))
        return CFormat("segment %d has a diameter of %g m", index, segment.dDiameter);
    // These four need only be finite; their sign and size are not judged here.
    for (double value :
         {segment.dLength, segment.dResistancePerLength, segment.dResistance, segment.dConductance})
        if (!std::isfinite(value))
            return CFormat("segment %d has a length, resistance or conductance that is not a finite number",
                           index);
    return {};
}

/// The same for a segmentation node: its position within the model's extent.
std::string NodeFault(const GndSegNode& node, int index) {
    for (double value : {node.ptPosition.x, node.ptPosition.y, node.ptPosition.z})
        if (!(std::fabs(value) <= Electrode::kCoordinateLimit))
            return CFormat("node %d lies at %g m, beyond the model's +-%g m", index, value,
                           Electrode::kCoordinateLimit);
    return {};
}

}  // namespace

double SolverAnalysisFrequency(const M139Slvr&) {
    // No host analysis record carries a frequency of its own: the power system's base frequency.
    return GetBaseFrequency();
}

// The count of segments ends the value line and tells the reader how many index lines follow. A
// node at (1, 2, -0.5) with island 1, group 2, kind 0 and segments 4 and 7 gives the header,
// "1.000000e+00 2.000000e+00 -5.000000e-01 1 2 0 2", then "4" and "7" on lines of their own.
std::string FormatGndSegNode(const GndSegNode& node) {
    std::string text = std::string(kNodeHeader) + "\n";
    text += CFormat("%.6e %.6e %.6e %d %d %d %d\n", node.ptPosition.x, node.ptPosition.y, node.ptPosition.z,
                    node.iIsland, node.iGroup, node.iKind, static_cast<int>(node.vSegments.size()));
    for (int index : node.vSegments)
        text += CFormat("%d\n", index);
    return text;
}

// Expects the file just after the header line. The node is built apart and appended only when
// complete, so a result of 0 leaves `nodes` as it was, though the file has moved on.
int ReadGndSegNode(common::TextFile& file, std::vector<GndSegNode>& nodes) {
    std::string line;
    if (!file.ReadLine(line))
        return 0;
    double xyz[3];
    if (ScanDoubles(line, xyz, 3) != 3)
        return 0;
    // The four ints follow the three reals: scan past the reals first.
    const char* p = line.c_str();
    // Each pass moves p behind one real, so that after three the integers begin at p.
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
    // The check above limits this reservation when the file's length is known: with 150 bytes
    // left, a count of 100 would need 200 and has already been refused.
    node.vSegments.reserve(static_cast<std::size_t>(ints[3]));
    for (int i = 0; i < ints[3]; ++i) {
        if (!file.ReadLine(line))
            return 0;
        node.vSegments.push_back(common::LeadingInt(line));
    }
    nodes.push_back(std::move(node));
    return 1;
}

// A solver without a segmentation writes nothing and still returns 1: there was nothing to save,
// which is not a failure.
int WriteGroundSegmentationData(const M139Slvr& solver, common::TextFile& file) {
    if (!solver.bSegmented)
        return 1;
    Line(file, "!" + std::string(50, '-'));
    // Only ground model 3 carries a frequency in its header, as the reader checks it for that
    // model alone.
    if (solver.GetGroundModel() == 3)
        Line(file, CFormat("%s %.3f Hz", kSegmentationHeader, SolverAnalysisFrequency(solver)));
    else
        Line(file, kSegmentationHeader);
    // The reader asks for these records one by one in this same order, so a record added or moved
    // here must be added or moved there too.
    WriteKeywordInt(file, "nNetNodes", solver.nNetNodes);
    WriteKeywordInt(file, "nAerNodes", solver.nAerNodes);
    WriteKeywordInt(file, "nGndNodes", solver.nGndNodes);
    WriteKeywordStringList(file, "sGrpSymbolicName", solver.sGrpSymbolicName);
    WriteKeywordStringList(file, "vGndTerminalNames", solver.vGndTerminalNames);
    WriteKeywordIntList(file, "iFirstSegOfGroup", solver.iFirstSegOfGroup);
    WriteKeywordIntList(file, "iTermToGroup", solver.iTermToGroup);
    WriteKeywordIntList(file, "iGroupToTerm", solver.iGroupToTerm);
    WriteKeywordIntList(file, "iInnerToGroup", solver.iInnerToGroup);
    WriteKeywordIntList(file, "iTermToNode", solver.iTermToNode);
    WriteKeywordIntList(file, "iIgnoredLayers", solver.iIgnoredLayers);
    // Both segment arrays go out in index order and the reader appends in file order, so segment
    // numbers stored elsewhere in the section still point at the same segments.
    for (const CCondSeg& segment : solver.vCondSegs)
        AsRead(segment).WriteData(file);
    for (const CCondSeg& segment : solver.vContribSegs)
        AsRead(segment).WriteData(file);
    for (const GndSegNode& node : solver.vGndSegNodes)
        file.WriteString(FormatGndSegNode(node));
    Line(file, "END");
    return 1;
}

// Writes nothing and returns 1 unless the solver is both segmented and solved. No counts are
// written, so the loops here and in ReadGroundSolutionData must run over the same sizes in the
// same order. For model 0 with 2 groups and 5 earthed nodes that is 4 lines of three values and
// then 10 lines of one, 14 in all.
int WriteGroundSolutionData(const M139Slvr& s, common::TextFile& file) {
    if (!s.bSegmented || !s.bSolved)
        return 1;
    const int ng = s.nGndGroups, nt = s.nGndTerminals, ne = s.nGndNodes, ns = s.nSegments;
    switch (s.GetGroundModel()) {
        case 0:
            Line(file, "GROUND_SOLUTION_DATA_A");
            for (int i = 0; i < ng; ++i)
                for (int j = 0; j < ng; ++j)
                    Line(file,
                         Values({s.GrGrpAdmittance[i][j], s.GrGrpImpedance[i][j], s.dTermToInnerXfer[i][j]}));
            for (int i = 0; i < ng; ++i)
                for (int j = 0; j < ne; ++j)
                    Line(file, Values({s.GrGrpUnitSolution[i][j]}));
            return 1;
        case 1:
        // Models 1 and 2 share one layout, and the header does not tell them apart.
        case 2:
            Line(file, "GROUND_SOLUTION_DATA_B");
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < nt; ++j)
                    Line(file, Values({s.rmat_TermAdmittance[i][j], s.rmat_TermImpedance[i][j]}));
            // The whole of the first matrix is written before the second begins; the reader fills
            // them in the same sequence.
            for (double** m : {s.rmat_TermNodeA.Get(), s.rmat_TermNodeB.Get()})
                for (int i = 0; i < nt; ++i)
                    for (int j = 0; j < ne; ++j)
                        Line(file, Values({m[i][j]}));
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < ns; ++j)
                    Line(file, Values({s.rmat_TermSegment[i][j]}));
            return 1;
        // The values of model 3 are complex and each is written as its real part followed by its
        // imaginary part. A terminal pair thus takes four numbers on one line, admittance first.
        case 3: {
            Line(file, CFormat("GROUND_SOLUTION_DATA_D %.3f Hz", SolverAnalysisFrequency(s)));
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < nt; ++j) {
                    const std::complex<double> a = s.cmat_TermAdmittance[i][j],
                                               z = s.cmat_TermImpedance[i][j];
                    Line(file, Values({a.real(), a.imag(), z.real(), z.imag()}));
                }
            for (std::complex<double>** m : {s.cmat_TermNodeA.Get(), s.cmat_TermNodeB.Get()})
                for (int i = 0; i < nt; ++i)
                    for (int j = 0; j < ne; ++j)
                        Line(file, Values({m[i][j].real(), m[i][j].imag()}));
            for (int i = 0; i < nt; ++i)
                for (int j = 0; j < ns; ++j)
                    Line(file, Values({s.cmat_TermSegment[i][j].real(), s.cmat_TermSegment[i][j].imag()}));
            return 1;
        }
        default:
            KyrMessageBox("Invalid Ground Model in M139Slvr::WriteGroundSolutionData");
            return 0;
    }
}

// Expects the header line to be consumed and, for model 3, its frequency already stored in
// dSegmentationFrequency, which is only read here. The previous segmentation and the solved state
// are given up at once, even if the new section is then refused. `model` becomes the model of
// every segment read.
int ReadGroundSegmentationData(M139Slvr& solver, SolverModel* model, common::TextFile& file) {
    solver.ClearSegmentation();
    solver.bSegmented = 0;
    solver.bSolved = 0;
    // A segmentation made at 50 Hz is refused when the analysis runs at 60 Hz. The three decimals
    // of the header stay within the tolerance: 59.9996 is written as 60.000, only 0.0004 away.
    if (solver.GetGroundModel() == 3 &&
        std::fabs(solver.dSegmentationFrequency - SolverAnalysisFrequency(solver)) > kFrequencyTolerance)
        return 0;
    // The chain stops at the first record that cannot be read, and later ones are not tried.
    if (!ReadKeywordInt(file, "nNetNodes", solver.nNetNodes) ||
        !ReadKeywordInt(file, "nAerNodes", solver.nAerNodes) ||
        !ReadKeywordInt(file, "nGndNodes", solver.nGndNodes) ||
        !ReadKeywordStringList(file, "sGrpSymbolicName", solver.sGrpSymbolicName) ||
        !ReadKeywordStringList(file, "vGndTerminalNames", solver.vGndTerminalNames) ||
        !ReadKeywordIntList(file, "iFirstSegOfGroup", solver.iFirstSegOfGroup) ||
        !ReadKeywordIntList(file, "iTermToGroup", solver.iTermToGroup) ||
        !ReadKeywordIntList(file, "iGroupToTerm", solver.iGroupToTerm) ||
        !ReadKeywordIntList(file, "iInnerToGroup", solver.iInnerToGroup) ||
        !ReadKeywordIntList(file, "iTermToNode", solver.iTermToNode) ||
        !ReadKeywordIntList(file, "iIgnoredLayers", solver.iIgnoredLayers))
        return 0;

    std::string line;
    // Shows the message and returns 0, so that a failing branch can report and leave in one
    // statement.
    auto invalid = [&file](const std::string& data) {
        KyrMessageBox("Invalid segmentation data in " + file.GetFileName() + "\r\nData: " + data);
        return 0;
    };
    // Records are told apart by their header word, so segments and nodes may come in any mixture.
    // The loop ends at END or at the end of the file, and both lead to the same final checks.
    while (file.ReadLine(line)) {
        const std::string word = common::TrimWhite(line);
        if (word == "END")
            break;
        if (word == kCondSegHeader || word == kEquivSegHeader) {
            auto segment = std::make_unique<CCondSeg>(model, &solver);
            if (!segment->ReadData(file))
                return 0;
            // Must come before SegmentFault, which also judges the centre, length and resistance
            // completed here.
            segment->UpdateGeometry(1);
            // Numbers the segment from 0 across both arrays, for the message only: after 3
            // conductor and 2 equivalent segments the next one is 5.
            const int index = solver.vCondSegs.Count() + solver.vContribSegs.Count();
            if (const std::string fault = SegmentFault(*segment, index); !fault.empty()) {
                solver.ClearSegmentation();
                return invalid(fault);
            }
            (word == kCondSegHeader ? solver.vCondSegs : solver.vContribSegs).Append(std::move(segment));
        } else if (word == kNodeHeader) {
            // The node is already in the solver's list when its position is checked; on a fault
            // the whole segmentation is cleared, and the node goes with it.
            if (!ReadGndSegNode(file, solver.vGndSegNodes))
                return invalid(line);
            const int index = static_cast<int>(solver.vGndSegNodes.size()) - 1;
            if (const std::string fault = NodeFault(solver.vGndSegNodes.back(), index); !fault.empty()) {
                solver.ClearSegmentation();
                return invalid(fault);
            }
        } else {
            return invalid(line);
        }
    }
    // The earthed equations are the centres of buried conductor segments: more of them than
    // segments (or a negative count) is damage, and would size the solver's square matrices.
    if (solver.nGndNodes < 0 || solver.nNetNodes < 0 || solver.nAerNodes < 0 ||
        solver.nGndNodes > solver.vCondSegs.Count())
        return invalid(CFormat("nGndNodes %d, nNetNodes %d, nAerNodes %d", solver.nGndNodes, solver.nNetNodes,
                               solver.nAerNodes));
    // These counts are not in the file but follow from the lists just read. nSegments covers the
    // conductor segments only, not those in vContribSegs, and the solution blocks are sized by it.
    solver.nGndGroups = static_cast<int>(solver.sGrpSymbolicName.size());
    solver.nInnerNodes = static_cast<int>(solver.iInnerToGroup.size());
    solver.nSegments = solver.vCondSegs.Count();
    solver.nGndTerminals = static_cast<int>(solver.iTermToGroup.size());
    // The index tables and node numbers of a file index the solver's arrays: one out of range is
    // damage, and the segmentation read is dropped.
    std::string reason;
    if (!solver.CheckSegmentationTables(reason)) {
        solver.ClearSegmentation();
        return invalid(reason);
    }
    // Set last, once the counts and tables have passed their checks.
    solver.bSegmented = 1;
    return 1;
}

namespace {

/// Reads the value tuples of one solution block; a line must split into exactly `words` words,
/// except that one-value lines (`words` 0) are taken whole as one number.
class SolutionLines {
public:
    explicit SolutionLines(common::TextFile& file) : m_file(file) {}

    // Returns false at the end of the file or on a wrong number of words. `values` needs room for
    // `words` numbers, or for one when `words` is 0.
    bool Next(int words, double* values) {
        if (!m_file.ReadLine(m_line))
            return false;
        if (words == 0) {
            values[0] = common::LeadingDouble(m_line);
            return true;
        }
        // One slot more than the four values of the widest line, so that a surplus word shows up
        // in the count instead of passing unnoticed.
        std::string tokens[5];
        if (TokenizeLine(m_line, tokens, 5) != words)
            return false;
        for (int i = 0; i < words; ++i)
            values[i] = common::LeadingDouble(tokens[i]);
        return true;
    }
    // The line read last, which the failure message quotes to show where the block broke off.
    const std::string& Last() const { return m_line; }

private:
    // A reference to the caller's file: each line taken here moves the caller's position too.
    common::TextFile& m_file;
    std::string m_line;
};

}  // namespace

// Needs the segmentation in place, because its counts size the arrays and decide how many lines
// are read. `section` is the letter ending the block's header; for 'D' the header's frequency must
// already be in dSolutionFrequency, which is only compared here.
int ReadGroundSolutionData(M139Slvr& s, common::TextFile& file, char section) {
    const int model = s.GetGroundModel();
    // A section that does not suit the ground model is refused before anything is cleared, so a
    // solution already held survives. No message is shown for it.
    if (section == 'A' && model != 0)
        return 0;
    if (section == 'B' && model == 0)
        return 0;
    if (section == 'D' &&
        (model != 3 || std::fabs(s.dSolutionFrequency - SolverAnalysisFrequency(s)) > kFrequencyTolerance))
        return 0;
    // From here on the old solution is gone: the flag falls before the arrays are released, so it
    // does not vouch for freed data.
    s.bSolved = 0;
    s.FreeAnalysisData();
    if (!s.AllocateAnalysisData())
        return 0;

    const int ng = s.nGndGroups, nt = s.nGndTerminals, ne = s.nGndNodes, ns = s.nSegments;
    SolutionLines lines(file);
    double v[4] = {0, 0, 0, 0};
    // Reports the last line and returns 0. The arrays stay allocated but partly filled, and
    // bSolved at 0 marks them as no solution.
    auto fail = [&]() {
        KyrMessageBox("Invalid ground solution data in file " + file.GetFileName() +
                      "\r\nLast Line Read: " + lines.Last());
        s.bSolved = 0;
        return 0;
    };
    if (section == 'A') {
        for (int i = 0; i < ng; ++i)
            for (int j = 0; j < ng; ++j) {
                // Three words in the writer's order: admittance, impedance, transfer value.
                if (!lines.Next(3, v))
                    return fail();
                s.GrGrpAdmittance[i][j] = v[0];
                s.GrGrpImpedance[i][j] = v[1];
                s.dTermToInnerXfer[i][j] = v[2];
            }
        for (int i = 0; i < ng; ++i)
            for (int j = 0; j < ne; ++j) {
                if (!lines.Next(0, v))
                    return fail();
                s.GrGrpUnitSolution[i][j] = v[0];
            }
    } else if (section == 'B') {
        for (int i = 0; i < nt; ++i)
            for (int j = 0; j < nt; ++j) {
                if (!lines.Next(2, v))
                    return fail();
                s.rmat_TermAdmittance[i][j] = v[0];
                s.rmat_TermImpedance[i][j] = v[1];
            }
        // Mirrors the writer: all rows of the first matrix, then all rows of the second. Swapping
        // the two here would exchange their contents without any error, since the lines look
        // alike.
        for (double** m : {s.rmat_TermNodeA.Get(), s.rmat_TermNodeB.Get()})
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
                s.rmat_TermSegment[i][j] = v[0];
            }
    } else {
        for (int i = 0; i < nt; ++i)
            for (int j = 0; j < nt; ++j) {
                if (!lines.Next(4, v))
                    return fail();
                // The four numbers are two pairs: "1 2 3 4" gives the admittance 1+2i and the
                // impedance 3+4i.
                s.cmat_TermAdmittance[i][j] = {v[0], v[1]};
                s.cmat_TermImpedance[i][j] = {v[2], v[3]};
            }
        for (std::complex<double>** m : {s.cmat_TermNodeA.Get(), s.cmat_TermNodeB.Get()})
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
                s.cmat_TermSegment[i][j] = {v[0], v[1]};
            }
    }
    // Reached only when every expected line was read. The block has no END line; the file is left
    // just after its last value.
    s.bSolved = 1;
    return 1;
}
