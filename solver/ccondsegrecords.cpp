// Text and binary records of a segment.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/binaryvectors.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/numberscan.h"
#include "common/textfile.h"
#include "solver/ccondseg.h"

// Put and Get copy values exactly as they lie in memory, without swapping bytes.
static_assert(std::endian::native == std::endian::little, "segment records are stored little-endian");

namespace {

// WriteData picks one of these two headers by iKind. ReadData does not consume the header line,
// and takes the kind from the first integer instead.
constexpr char kCondSegHeader[] = "COND_SEG_CYL";
constexpr char kEquivSegHeader[] = "EQUIV_SEG_CYL";
// ReadBinary accepts this number alone. Change it whenever the order or width of the binary fields
// changes, or older records would be read into the wrong fields.
constexpr std::int32_t kBinaryVersion = 1;

using common::ScanDoubles;
using common::ScanInts;

// Six decimals keep seven significant digits, so 1.23456789 comes back from text as 1.234568. The
// binary record keeps the full double.
std::string PointLine(const Point3D& p) {
    return common::CFormat("%.6e %.6e %.6e\n", p.x, p.y, p.z);
}

/// Appends the little-endian bytes of a value to a record.
template <typename T>
void Put(std::string& record, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    record.append(bytes, sizeof(T));
}

// False on a short read, in which case value may already be partly overwritten.
template <typename T>
bool Get(std::FILE* file, T& value) {
    return std::fread(&value, 1, sizeof(T), file) == sizeof(T);
}

bool GetPoint(std::FILE* file, Point3D& p) {
    return Get(file, p.x) && Get(file, p.y) && Get(file, p.z);
}

}  // namespace

// Builds the whole record in memory and hands it over in one write. The eleventh integer is the
// length of the list at the end, which ReadData needs to know where to stop. sCondType and
// sCondSize take one line each, even when empty, so they must not contain a line break.
int CCondSeg::WriteData(common::TextFile& file) const {
    using common::CFormat;
    std::string text = iKind == kContributingSegment ? kEquivSegHeader : kCondSegHeader;
    text += "\n";
    text +=
        CFormat("%d %d %d %d %d %d %d %d %d %d %d\n", iKind, iCount, iGroup, iPlacement, iCentreNode, iNode1,
                iNode2, iIsland, iElementIndex, nContributors, static_cast<int>(vEquivalenced.size()));
    text += CFormat("%.6e %.6e %.6e %.6e %.6e\n", dDiameter, dLength, dResistancePerLength, dResistance,
                    dConductance);
    text += PointLine(ptEnd1) + PointLine(ptEnd2) + PointLine(ptCentre);
    text += sCondType + "\n" + sCondSize + "\n";
    for (int index : vEquivalenced)
        text += CFormat("%d\n", index);
    file.WriteString(text);
    return 1;
}

// The caller must already have read the header line. Fields are assigned as their lines are
// parsed, so after a return of 0 the segment is a mix of old and new values; vEquivalenced alone
// is still untouched.
int CCondSeg::ReadData(common::TextFile& file) {
    std::string line;
    // Captures line by reference, so the message shows whatever was read last before the failure.
    auto fail = [&file, &line]() {
        KyrMessageBox("Invalid cylindrical segment data in file " + file.GetFileName() + "\nData: " + line);
        return 0;
    };

    int ints[11];
    if (!file.ReadLine(line) || ScanInts(line, ints, 11) != 11 || ints[10] < 0)
        return fail();
    iKind = ints[0];
    iCount = ints[1];
    iGroup = ints[2];
    iPlacement = ints[3];
    iCentreNode = ints[4];
    iNode1 = ints[5];
    iNode2 = ints[6];
    iIsland = ints[7];
    iElementIndex = ints[8];
    nContributors = ints[9];
    const int listLength = ints[10];

    double reals[5];
    if (!file.ReadLine(line) || ScanDoubles(line, reals, 5) != 5)
        return fail();
    dDiameter = reals[0];
    dLength = reals[1];
    dResistancePerLength = reals[2];
    dResistance = reals[3];
    dConductance = reals[4];

    for (Point3D* point : {&ptEnd1, &ptEnd2, &ptCentre}) {
        double xyz[3];
        if (!file.ReadLine(line) || ScanDoubles(line, xyz, 3) != 3)
            return fail();
        point->Set(xyz[0], xyz[1], xyz[2]);
    }
    if (!file.ReadLine(sCondType) || !file.ReadLine(sCondSize)) {
        // line still holds the centre point, which was read correctly, and would mislead in the
        // message.
        line.clear();
        return fail();
    }

    // Every list entry takes a line of at least two bytes: a count that the rest of the file cannot
    // hold is damage, refused before the list is sized for it. Streams of unknown length grow the
    // list only with the lines actually read.
    const long length = file.GetLength();
    // The product is widened before multiplying, since a damaged count above about 1.07 billion
    // would overflow a 32-bit int. A count of 100 needs at least 200 remaining bytes.
    if (length >= 0 && static_cast<long long>(listLength) * 2 > length - file.GetPosition()) {
        line = common::CFormat("%d", listLength);
        return fail();
    }
    std::vector<int> entries;
    // The cap bounds the memory claimed on the word of the count alone; longer lists grow as
    // entries arrive.
    entries.reserve(static_cast<std::size_t>(std::min(listLength, 4096)));
    for (int i = 0; i < listLength; ++i) {
        int entry = 0;
        if (!file.ReadLine(line) || ScanInts(line, &entry, 1) != 1)
            return fail();
        entries.push_back(entry);
    }
    // Replaces the old list only once every entry has been parsed.
    vEquivalenced = std::move(entries);
    return 1;
}

// The fixed part is 148 bytes: the version, eight 32-bit integers, five doubles and three points.
// The two strings follow it. iElementIndex, nContributors and vEquivalenced are not stored, unlike
// in the text record.
int CCondSeg::WriteBinary(std::FILE* file) const {
    std::string record;
    Put(record, kBinaryVersion);
    for (int v : {iKind, iCount, iGroup, iPlacement, iCentreNode, iNode1, iNode2, iIsland})
        Put(record, static_cast<std::int32_t>(v));
    for (double v : {dDiameter, dLength, dResistancePerLength, dResistance, dConductance})
        Put(record, v);
    for (const Point3D* p : {&ptEnd1, &ptEnd2, &ptCentre}) {
        Put(record, p->x);
        Put(record, p->y);
        Put(record, p->z);
    }
    return std::fwrite(record.data(), 1, record.size(), file) == record.size() &&
                   WriteBinaryString(file, sCondType) && WriteBinaryString(file, sCondSize)
               ? 1
               : 0;
}

// Returns null on a wrong version or a short read, without a message box; the partly filled
// segment is freed, but the file position stays where reading stopped. Fields absent from the
// record keep what the constructor gave them.
std::unique_ptr<CCondSeg> CCondSeg::ReadBinary(SolverModel* model, M139Slvr* solver, std::FILE* file) {
    std::int32_t version = 0;
    if (!Get(file, version) || version != kBinaryVersion)
        return nullptr;
    auto segment = std::make_unique<CCondSeg>(model, solver);
    std::int32_t ints[8];
    for (std::int32_t& v : ints)
        if (!Get(file, v))
            return nullptr;
    segment->iKind = ints[0];
    segment->iCount = ints[1];
    segment->iGroup = ints[2];
    segment->iPlacement = ints[3];
    segment->iCentreNode = ints[4];
    segment->iNode1 = ints[5];
    segment->iNode2 = ints[6];
    segment->iIsland = ints[7];
    // Same order as the list in WriteBinary; nothing in the record names its fields, so both lists
    // must change together.
    for (double* v : {&segment->dDiameter, &segment->dLength, &segment->dResistancePerLength,
                      &segment->dResistance, &segment->dConductance})
        if (!Get(file, *v))
            return nullptr;
    if (!GetPoint(file, segment->ptEnd1) || !GetPoint(file, segment->ptEnd2) ||
        !GetPoint(file, segment->ptCentre))
        return nullptr;
    if (!ReadBinaryString(file, segment->sCondType) || !ReadBinaryString(file, segment->sCondSize))
        return nullptr;
    return segment;
}
