// The case results file ("daq_NNN.tmp" in the study-case folder): the reduced transfers of a case,
// its analysis results and its ground-system solution, stored for the combined analysis of several
// cases played back together.

#include <algorithm>
#include <bit>
#include <memory>

#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/binaryvectors.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

// Writes the results of a case as one sequence of binary blocks and reads them back in the same
// order: frequency step and counts, reduced transfers, probe flags, analysis values, solver
// tables, index and name vectors, conductor segments. There are no tags between the blocks, so a
// change to the order or size of one in StoreCaseResults() needs the same change in
// RecallCaseResults(). Both need pAnal and pSlvr, which supply the arrays and their sizes.
// Recalling checks the stored counts against these arrays and hands over the solver's part before
// it sets the transfers, flags and analysis values.
static_assert(std::endian::native == std::endian::little, "the results file is little-endian");

namespace {

// A count of 0 succeeds without calling fwrite, so an empty array, whose data pointer may be null,
// does not break the chain of blocks.
template <typename T>
bool Write(std::FILE* file, const T* values, std::size_t count) {
    return count == 0 || std::fwrite(values, sizeof(T), count, file) == count;
}

template <typename T>
bool Read(std::FILE* file, T* values, std::size_t count) {
    return count == 0 || std::fread(values, sizeof(T), count, file) == count;
}

// Names for the error messages, in file order: the first five follow IntVectors(), the last two
// the string vectors. RecallCaseResults() indexes them with one running counter, so the orders
// must agree.
constexpr const char* kVectorNames[] = {"iFirstSegOfGroup", "iTermToGroup", "iGroupToTerm",
                                        "iInnerToGroup",    "iTermToNode",  "sGrpSymbolicName",
                                        "vGndTerminalNames"};

// Fixes the order of the five vectors in the file for both storing and recalling. The pointers
// lead into t, which must outlive the returned array.
std::array<std::vector<std::int32_t>*, 5> IntVectors(SolverCaseTables& t) {
    return {&t.iFirstSegOfGroup, &t.iTermToGroup, &t.iGroupToTerm, &t.iInnerToGroup, &t.iTermToNode};
}

void RecallError(const std::string& what) {
    KyrMessageBox("Error in KyrDaq::RecallCaseResults() while reading " + what);
}

}  // namespace

// The index is padded to three digits: case 7 gives daq_007.tmp.
std::string KyrDaq::CaseResultsPath(int caseIndex) {
    return GetUserDataDir() + common::CFormat("daq_%03d.tmp", caseIndex);
}

// All consistency checks come before the output is opened, and Commit() is reached only when the
// whole chain of writes has succeeded.
int KyrDaq::StoreCaseResults(int caseIndex) {
    const std::string name = CaseResultsPath(caseIndex);
    if (pAnal == nullptr || pSlvr == nullptr) {
        KyrMessageBox("NULL pAnal or pSlvr in KyrDaq::StoreCaseResults()");
        return 0;
    }
    const int voltages = std::min(nVoltageChannels, kChannels);
    for (int k = 0; k < voltages; ++k) {
        // Exactly nBins values are written per channel below, so a spectrum of another length is
        // refused first.
        if (static_cast<int>(vTransferReduced[static_cast<std::size_t>(k)].size()) != nBins) {
            KyrMessageBox("Buffers not allocated in KyrDaq::StoreCaseResults()");
            return 0;
        }
    }
    AnalysisResultValues& a = pAnal->CaseResults();
    SolverCaseTables t = pSlvr->CaseTables();
    const std::size_t kCount = a.kArrays[0].size();
    // Both kArrays are written with the one length kCount, so they must be equally long. The order
    // of the tests matters too: a.n must be known to lie within estimation before begin() + a.n is
    // formed.
    const bool consistent =
        a.kArrays[1].size() == kCount && a.n >= 0 && a.m >= 0 &&
        a.n <= static_cast<int>(a.estimation.size()) &&
        std::all_of(a.estimation.begin(), a.estimation.begin() + a.n,
                    [&a](const auto& row) { return static_cast<int>(row.size()) >= a.m; });
    if (!consistent) {
        KyrMessageBox("Inconsistent analysis results in KyrDaq::StoreCaseResults()");
        return 0;
    }

    common::AtomicFile out;
    if (!out.Open(name)) {
        KyrMessageBox("Error creatring file " + name);
        return 0;
    }
    std::FILE* f = out.Stream();
    const std::int32_t counts[2] = {voltages, nBins};
    // The flags go through int32 values so that their width in the file does not depend on the
    // type of PROBE_USED_FLAG.
    std::array<std::int32_t, 6> used{};
    for (int k = 0; k < 6; ++k)
        used[static_cast<std::size_t>(k)] = PROBE_USED_FLAG[static_cast<std::size_t>(k)];
    bool ok = Write(f, &dDeltaF, 1) && Write(f, counts, 2);
    for (int k = 0; ok && k < voltages; ++k)
        ok = Write(f, vTransferReduced[static_cast<std::size_t>(k)].data(), static_cast<std::size_t>(nBins));
    const std::int32_t nm[2] = {a.n, a.m};
    ok = ok && Write(f, used.data(), used.size()) && Write(f, &a.scalar, 1) && Write(f, nm, 2) &&
         Write(f, a.kArrays[0].data(), kCount) && Write(f, a.kArrays[1].data(), kCount);
    for (int i = 0; ok && i < a.n; ++i)
        ok = Write(f, a.estimation[static_cast<std::size_t>(i)].data(), static_cast<std::size_t>(a.m));
    ok = ok && Write(f, a.block.data(), a.block.size()) && Write(f, t.scalars.data(), t.scalars.size()) &&
         Write(f, t.reals.data(), t.reals.size());
    for (const auto& table : t.tables)
        ok = ok && Write(f, table.data(), table.size());
    for (auto* v : IntVectors(t))
        ok = ok && WriteIntVector(f, *v);
    ok = ok && WriteStringVector(f, t.sGrpSymbolicName) && WriteStringVector(f, t.vGndTerminalNames);
    // The segments are written without a count of their own; the recall takes it from
    // t.scalars[0], so that scalar must equal the number of segments written here.
    for (const CCondSeg& segment : pSlvr->ConductorSegments())
        ok = ok && segment.WriteBinary(f);
    if (!ok || !out.Commit()) {
        KyrMessageBox("Error creatring file " + name);
        return 0;
    }
    return 1;
}

// Takes the blocks in stages, with the transfers, flags and segments held in locals. A failure on
// the way returns 0 before dDeltaF, vTransferReduced, PROBE_USED_FLAG or the analysis object is
// assigned.
int KyrDaq::RecallCaseResults(int caseIndex) {
    const std::string name = CaseResultsPath(caseIndex);
    if (pAnal == nullptr || pSlvr == nullptr) {
        KyrMessageBox("NULL pAnal or pSlvr in KyrDaq::RecallCaseResults()");
        return 0;
    }
    const common::FileHandle file = common::OpenFile(name.c_str(), "rb");
    if (!file) {
        KyrMessageBox("Error opening file " + name);
        return 0;
    }
    std::FILE* f = file.get();

    // Blocks 1 to 5: counts are checked against this case's own buffers before any value is read.
    double deltaF = 0;
    std::int32_t counts[2] = {0, 0};
    if (!Read(f, &deltaF, 1) || !Read(f, counts, 2)) {
        RecallError("dDeltaF");
        return 0;
    }
    const int voltages = counts[0], bins = counts[1];
    // The file may hold fewer channels or bins than this case has, but not more: 4 channels of 256
    // bins fit a case with 6 channels of 512, while 7 channels are refused.
    bool countsFit = voltages >= 0 && voltages <= std::min(nVoltageChannels, kChannels) && bins >= 0;
    for (int k = 0; countsFit && k < voltages; ++k)
        countsFit = bins <= static_cast<int>(vTransferReduced[static_cast<std::size_t>(k)].size());
    if (!countsFit) {
        RecallError("the reduced transfers");
        return 0;
    }
    std::vector<Spectrum> reduced(static_cast<std::size_t>(voltages),
                                  Spectrum(static_cast<std::size_t>(bins)));
    bool ok = true;
    for (auto& spectrum : reduced)
        ok = ok && Read(f, spectrum.data(), spectrum.size());
    std::array<std::int32_t, 6> used{};
    if (!ok || !Read(f, used.data(), used.size())) {
        RecallError("the reduced transfers");
        return 0;
    }

    // Blocks 6 to 9: the analysis object's values, into its existing arrays.
    AnalysisResultValues a = pAnal->CaseResults();
    std::int32_t nm[2] = {0, 0};
    ok = Read(f, &a.scalar, 1) && Read(f, nm, 2);
    // Row count and row length are checked against estimation because the rows are read without
    // resizing; negative counts are refused before they can serve as sizes.
    const bool fits = ok && nm[0] >= 0 && nm[1] >= 0 && nm[0] <= static_cast<int>(a.estimation.size()) &&
                      std::all_of(a.estimation.begin(), a.estimation.begin() + (nm[0] > 0 ? nm[0] : 0),
                                  [&nm](const auto& row) { return static_cast<int>(row.size()) >= nm[1]; });
    if (!fits) {
        RecallError("the analysis results");
        return 0;
    }
    a.n = nm[0];
    a.m = nm[1];
    // The length of these arrays is not in the file. It is taken from this case's own arrays,
    // which must be as long as those of the stored case, or the blocks after them would be read
    // from the wrong place.
    ok = Read(f, a.kArrays[0].data(), a.kArrays[0].size()) &&
         Read(f, a.kArrays[1].data(), a.kArrays[1].size());
    for (int i = 0; ok && i < a.n; ++i)
        ok = Read(f, a.estimation[static_cast<std::size_t>(i)].data(), static_cast<std::size_t>(a.m));
    if (!ok || !Read(f, a.block.data(), a.block.size())) {
        RecallError("the analysis results");
        return 0;
    }

    // Blocks 10 to 13: the solver's tables.
    SolverCaseTables t = pSlvr->CaseTables();
    ok = Read(f, t.scalars.data(), t.scalars.size()) && Read(f, t.reals.data(), t.reals.size());
    for (auto& table : t.tables)
        ok = ok && Read(f, table.data(), table.size());
    // scalars[0] is the number of segments to read further down; a negative one would make that
    // loop pass for an empty segmentation.
    if (!ok || t.scalars[0] < 0) {
        RecallError("the solver tables");
        return 0;
    }
    int index = 0;
    for (auto* v : IntVectors(t)) {
        if (!ReadIntVector(f, *v)) {
            RecallError(kVectorNames[index]);
            return 0;
        }
        ++index;
    }
    // index runs on from the loop above, so these two vectors get names 5 and 6.
    for (auto* v : {&t.sGrpSymbolicName, &t.vGndTerminalNames}) {
        if (!ReadStringVector(f, *v)) {
            RecallError(kVectorNames[index]);
            return 0;
        }
        ++index;
    }

    // Block 14: the segments, read aside; the solver takes them over with the tables only when
    // all were read and agree with the tables, so a damaged file leaves no half segmentation.
    SegmentTable segments;
    for (std::int32_t s = 0; s < t.scalars[0]; ++s) {
        std::unique_ptr<CCondSeg> segment = CCondSeg::ReadBinary(pSlvr->AttachedModel(), pSlvr, f);
        if (!segment) {
            RecallError("segmentation objects");
            return 0;
        }
        segment->UpdateGeometry(1);
        // The table takes ownership of the segment; when a later one fails, those read so far are
        // released with the table.
        segments.Append(std::move(segment));
    }
    std::string reason;
    // The tables and segments are handed over in one call, since they must agree with each other;
    // on a refusal, reason goes into the message.
    if (!pSlvr->RestoreCaseTables(t, std::move(segments), reason)) {
        RecallError("segmentation objects (" + reason + ")");
        return 0;
    }

    // From here on nothing returns 0, so the remaining values change together.
    dDeltaF = deltaF;
    // Only the channels and bins found in the file are replaced: with 256 stored bins and room for
    // 512, the upper 256 keep their former values.
    for (int k = 0; k < voltages; ++k)
        std::copy(reduced[static_cast<std::size_t>(k)].begin(), reduced[static_cast<std::size_t>(k)].end(),
                  vTransferReduced[static_cast<std::size_t>(k)].begin());
    for (int k = 0; k < 6; ++k)
        PROBE_USED_FLAG[static_cast<std::size_t>(k)] = used[static_cast<std::size_t>(k)];
    pAnal->CaseResults() = std::move(a);
    return 1;
}
