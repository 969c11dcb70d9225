/*
 * Checks that a conductor segment survives being written and read back, in a binary record and in
 * a text record, and that damaged records are refused. The fixture builds a sample segment, small
 * helpers turn expected values into raw bytes, and temporary files carry bytes between writer and
 * reader. Tests compare the written bytes with a golden string, rewind, then read into a new
 * segment. They then feed in shortened, altered and randomly mutated records. Reading and writing
 * share one file position, so a rewind must come between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "common/textfile.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::RecordedUser;
using solvertest::SoilFixture;

// Copies the value as it lies in memory, so the expected bytes follow the byte order of the
// machine running the test.
std::string Int32(std::int32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string Double(double v) {
    return std::string(reinterpret_cast<const char*>(&v), 8);
}

/// A temporary file holding `bytes`, rewound for reading.
std::FILE* FileWith(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// Reads from the start whatever the current position, and leaves the file at its end. The rewind
// also makes it legal to read a stream that was just written.
std::string Contents(std::FILE* f) {
    std::rewind(f);
    std::string out;
    char buffer[4096];
    // Appending by count rather than as a C string keeps the zero bytes that binary records are
    // full of.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        out.append(buffer, n);
    return out;
}

class SegmentRecords : public ::testing::Test {
protected:
    std::unique_ptr<CCondSeg> Sample() {
        auto s = soil.Segment({1.5, -2.25, -0.5}, {4.0, 0.75, -0.5}, 0.0055);
        s->iKind = CCondSeg::kEquivalentSegment;
        s->iCount = 3;
        s->iGroup = 4;
        s->iCentreNode = 17;
        s->iNode1 = 5;
        s->iNode2 = 6;
        s->iIsland = 2;
        s->iElementIndex = 9;
        s->nContributors = 1;
        s->dResistancePerLength = 0.25;
        // Must follow the assignment of dResistancePerLength, from which the resistance is
        // derived: the ends differ by (2.5, 3, 0), so the length is sqrt(15.25) = 3.905125 and the
        // resistance 3.905125 * 0.25 = 0.976281.
        s->UpdateGeometry(1);
        s->sCondType = "Copper";
        s->sCondSize = "4/0 AWG";
        // Unsorted and with a zero inside, so a reader that sorted the list or stopped at 0 would
        // be noticed.
        s->vEquivalenced = {3, 0, 12};
        return s;
    }
    SoilFixture soil{{{0.0, 100.0, 10.0}}};
};

// The binary record byte by byte: version 1, eight ints, five doubles, three points, two counted texts.
TEST_F(SegmentRecords, BinaryRecordHasTheDocumentedLayout) {
    auto s = Sample();
    std::FILE* f = std::tmpfile();
    ASSERT_EQ(s->WriteBinary(f), 1);
    // The whole record is 169 bytes: 9 ints (36), 14 doubles (112), then 4 + 6 and 4 + 7 for the
    // texts, which carry no terminator.
    std::string golden =
        Int32(1) + Int32(2) + Int32(3) + Int32(4) + Int32(1) + Int32(17) + Int32(5) + Int32(6) + Int32(2);
    for (double v : {s->dDiameter, s->dLength, 0.25, s->dResistance, s->dConductance})
        golden += Double(v);
    for (double v : {1.5, -2.25, -0.5, 4.0, 0.75, -0.5, 2.75, -0.75, -0.5})
        golden += Double(v);
    golden += Int32(6) + "Copper" + Int32(7) + "4/0 AWG";
    EXPECT_EQ(Contents(f), golden);

    // Contents left the position at the end, where ReadBinary would find nothing.
    std::rewind(f);
    auto back = CCondSeg::ReadBinary(&soil.model, &soil.solver, f);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::fgetc(f), EOF) << "the whole record was read";
    EXPECT_EQ(back->iKind, 2);
    EXPECT_EQ(back->iCentreNode, 17);
    EXPECT_EQ(back->iIsland, 2);
    EXPECT_EQ(back->ptEnd2.y, 0.75);
    EXPECT_EQ(back->sCondSize, "4/0 AWG");
    EXPECT_EQ(back->pSolver, &soil.solver);
    // Not carried: element index, contributor count, equivalenced list, direction and radius.
    EXPECT_EQ(back->iElementIndex, 0);
    EXPECT_EQ(back->nContributors, 0);
    EXPECT_TRUE(back->vEquivalenced.empty());
    EXPECT_EQ(back->dRadius, 0.0);
    std::fclose(f);
}

TEST_F(SegmentRecords, BinaryReaderRefusesForeignAndDamagedRecords) {
    auto s = Sample();
    std::FILE* f = std::tmpfile();
    s->WriteBinary(f);
    const std::string record = Contents(f);
    std::fclose(f);

    // A version word of 2 is refused without reading further.
    std::FILE* v2 = FileWith(Int32(2) + record.substr(4));
    EXPECT_EQ(CCondSeg::ReadBinary(&soil.model, &soil.solver, v2), nullptr);
    // Four bytes consumed means that only the version word was read.
    EXPECT_EQ(std::ftell(v2), 4);
    std::fclose(v2);

    // Every cut of the record is a short read.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        // Cuts run from 0, an empty file, to one byte short of the full record, which itself would
        // be accepted.
        std::FILE* part = FileWith(record.substr(0, cut));
        EXPECT_EQ(CCondSeg::ReadBinary(&soil.model, &soil.solver, part), nullptr) << "cut at " << cut;
        std::fclose(part);
    }

    // A text length that is negative, or larger than the file, is damage: no giant allocation.
    const std::size_t typeLength = record.size() - (4 + 6 + 4 + 7);
    for (std::int32_t length : {-1, 0x7FFFFFFF}) {
        std::string damaged = record;
        // Overwrites only the first text's length, at offset 169 - 21 = 148, just after the ints
        // and doubles.
        std::memcpy(damaged.data() + typeLength, &length, 4);
        std::FILE* bad = FileWith(damaged);
        EXPECT_EQ(CCondSeg::ReadBinary(&soil.model, &soil.solver, bad), nullptr) << length;
        std::fclose(bad);
    }
}

TEST_F(SegmentRecords, EmptyTextsAreZeroLengths) {
    auto s = soil.Segment({0, 0, -1}, {1, 0, -1});
    std::FILE* f = std::tmpfile();
    s->WriteBinary(f);
    const std::string bytes = Contents(f);
    // With both texts empty, the record ends in two bare length words, 8 bytes in all.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), Int32(0) + Int32(0));
    std::rewind(f);
    auto back = CCondSeg::ReadBinary(&soil.model, &soil.solver, f);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->sCondType.empty());
    std::fclose(f);
}

/// Writes the text record into a temporary file and returns the file, rewound.
std::FILE* TextRecord(const CCondSeg& s) {
    std::FILE* f = std::tmpfile();
    // The writer is gone when this function returns while callers still read and close the file,
    // so it must not close the file itself.
    common::TextFile writer(f, "ground.gsd");
    s.WriteData(writer);
    std::rewind(f);
    return f;
}

TEST_F(SegmentRecords, TextRecordRoundTrips) {
    auto s = Sample();
    // Set after Sample has updated the geometry, so the length disagrees with the ends and the
    // stored resistance. This shows that the record carries the field as it stands, and exposes
    // the rounding to seven digits.
    s->dLength = 1.23456789;
    std::FILE* f = TextRecord(*s);
    EXPECT_EQ(Contents(f),
              "COND_SEG_CYL\r\n2 3 4 1 17 5 6 2 9 1 3\r\n"
              "1.100000e-02 1.234568e+00 2.500000e-01 9.762812e-01 1.024295e+00\r\n"
              "1.500000e+00 -2.250000e+00 -5.000000e-01\r\n4.000000e+00 7.500000e-01 -5.000000e-01\r\n"
              "2.750000e+00 -7.500000e-01 -5.000000e-01\r\nCopper\r\n4/0 AWG\r\n3\r\n0\r\n12\r\n");
    std::rewind(f);
    common::TextFile reader(f, "ground.gsd");
    std::string header;
    // ReadData expects the header to be consumed already and starts at the line of integers.
    ASSERT_TRUE(reader.ReadLine(header));
    CCondSeg back(&soil.model, &soil.solver);
    ASSERT_EQ(back.ReadData(reader), 1);
    EXPECT_EQ(back.vEquivalenced, (std::vector<int>{3, 0, 12}));
    EXPECT_EQ(back.sCondSize, "4/0 AWG");
    EXPECT_EQ(back.dLength, 1.234568) << "seven significant digits";
    // Replaces the length read from the file: the resistance becomes 3.905125 * 0.25, not 1.234568
    // * 0.25.
    back.UpdateGeometry(1);
    EXPECT_DOUBLE_EQ(back.dResistance, s->ptEnd1.Distance(s->ptEnd2) * 0.25) << "recomputed from the ends";
    std::fclose(f);
}

TEST_F(SegmentRecords, HeaderNamesContributingSegmentsAsEquivalent) {
    for (int kind : {0, 1, 2}) {
        auto s = soil.Segment({0, 0, -1}, {1, 0, -1});
        s->iKind = kind;
        std::FILE* f = TextRecord(*s);
        const std::string text = Contents(f);
        // Only kind 1 gets the EQUIV header; kind 2, the value of kEquivalentSegment, is written
        // as COND_SEG_CYL.
        EXPECT_EQ(text.substr(0, text.find('\r')), kind == 1 ? "EQUIV_SEG_CYL" : "COND_SEG_CYL") << kind;
        EXPECT_NE(text.find(" 0\r\n"), std::string::npos) << "an empty list writes a count of 0";
        // The first line break ends the centre point's line, the other two are the empty type and
        // size.
        EXPECT_NE(text.find("\r\n\r\n\r\n"), std::string::npos) << "empty texts write empty lines";
        std::fclose(f);
    }
}

TEST_F(SegmentRecords, MalformedTextRecordsNameTheLine) {
    RecordedUser user;
    struct Case {
        const char* name;
        std::string body;
        std::string line;
    };
    // The eleventh integer, 2, is the list length. The line "2" after "Cu" is the conductor size,
    // so the list is 4 and 5.
    const std::string good = "0 1 0 1 -1 -1 -1 -1 0 0 2\n1 2 0 0 0\n0 0 -1\n1 0 -1\n0.5 0 -1\nCu\n2\n4\n5\n";
    const Case cases[] = {
        {"TenIntegers", "0 1 0 1 -1 -1 -1 -1 0 0\n", "0 1 0 1 -1 -1 -1 -1 0 0"},
        {"NegativeListLength", "0 1 0 1 -1 -1 -1 -1 0 0 -3\n", "0 1 0 1 -1 -1 -1 -1 0 0 -3"},
        {"FourReals", "0 1 0 1 -1 -1 -1 -1 0 0 0\n1 2 3 4\n", "1 2 3 4"},
        {"PointWithTwoValues", "0 1 0 1 -1 -1 -1 -1 0 0 0\n1 2 0 0 0\n0 0\n", "0 0"},
        {"MissingConductorSize", "0 1 0 1 -1 -1 -1 -1 0 0 0\n1 2 0 0 0\n0 0 -1\n1 0 -1\n0 0 -1\nCu\n", ""},
        {"ListEntryNotANumber", good.substr(0, good.size() - 2) + "x\n", "x"},
        {"ListLongerThanTheFile",
         "0 1 0 1 -1 -1 -1 -1 0 0 2000000000\n1 2 0 0 0\n0 0 -1\n1 0 -1\n0 0 -1\nCu\n2\n1\n", "2000000000"},
    };
    // Each body stops being valid at one place, and `line` is the text the message must quote:
    // normally the offending line, empty when the file has ended, and just the count itself for
    // the oversized list.
    for (const Case& c : cases) {
        // Without this, messages from earlier cases would break the count of exactly one below.
        user->Clear();
        std::FILE* f = FileWith(c.body);
        common::TextFile reader(f, "/cases/site.gsd");
        CCondSeg s(&soil.model, &soil.solver);
        EXPECT_EQ(s.ReadData(reader), 0) << c.name;
        ASSERT_EQ(user->Messages().size(), 1u) << c.name;
        // The reader was opened with a directory in its path, but the message gives the bare file
        // name.
        EXPECT_EQ(user->Messages()[0].text,
                  "Invalid cylindrical segment data in file site.gsd\nData: " + c.line)
            << c.name;
        std::fclose(f);
    }
    std::FILE* f = FileWith(good);
    common::TextFile reader(f, "site.gsd");
    CCondSeg s(&soil.model, &soil.solver);
    EXPECT_EQ(s.ReadData(reader), 1);
    EXPECT_EQ(s.vEquivalenced, (std::vector<int>{4, 5}));
    std::fclose(f);
}

// Damaged records, in both forms, read back as a segment or as a refusal; never more.
TEST_F(SegmentRecords, SurviveSeededMutations) {
    RecordedUser user;
    auto s = Sample();
    std::FILE* bf = std::tmpfile();
    s->WriteBinary(bf);
    const std::string binary = Contents(bf);
    std::fclose(bf);
    std::FILE* tf = TextRecord(*s);
    std::string text = Contents(tf);
    std::fclose(tf);
    // Drops the header line, since ReadData begins after it.
    text = text.substr(text.find('\n') + 1);

    // A fixed seed repeats the same mutations on every run, so a failing round can be reproduced.
    const unsigned seed = 4242;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    // Bytes likely to upset a parser: 0xFF and 0x80 can turn a length negative, 0x7F can make it
    // huge, and the characters can change a sign, lengthen a number or split a line.
    const unsigned char hostile[] = {0x00, 0x7F, 0x80, 0xFF, '-', '9', '\n', ' ', 'e'};
    for (int round = 0; round < 3000; ++round) {
        const bool useBinary = round % 2 == 0;
        std::string bytes = useBinary ? binary : text;
        // One to four edits. The loop stops once a cut at 0 has emptied the record, because the
        // modulo by its size would then divide by zero.
        for (int e = 0, edits = 1 + static_cast<int>(rng() % 4); e < edits && !bytes.empty(); ++e) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0:
                    bytes[at] = static_cast<char>(hostile[rng() % sizeof hostile]);
                    break;
                case 1:
                    bytes.resize(at);
                    break;
                default:
                    // Repeats up to 15 bytes in place, which shifts everything after them.
                    bytes.insert(at, bytes.substr(at, rng() % 16));
                    break;
            }
        }
        std::FILE* f = FileWith(bytes);
        if (useBinary) {
            auto back = CCondSeg::ReadBinary(&soil.model, &soil.solver, f);
            if (back != nullptr) {
                // Accepted texts must have come from the file, so together they cannot be longer
                // than it.
                EXPECT_LE(back->sCondType.size() + back->sCondSize.size(), bytes.size());
            }
        } else {
            common::TextFile reader(f, "fuzz.gsd");
            CCondSeg back(&soil.model, &soil.solver);
            if (back.ReadData(reader) == 1) {
                // A list entry takes at least a digit and a line break, so n bytes cannot hold
                // more than n / 2 entries.
                EXPECT_LE(back.vEquivalenced.size(), bytes.size() / 2);
            }
        }
        std::fclose(f);
    }
}

}  // namespace
