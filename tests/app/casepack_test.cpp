/*
 * Exercises packing a case's files into one file, unpacking them, deleting a case and deciding
 * whether a path may be opened as a case. A packed file starts with a table of offsets, followed
 * by the members' bytes end to end; helpers here read that table and build faulty ones. The
 * unpacking tests hold to one rule, that a failed unpack leaves the case's files as they were, so
 * they look at the folder as well as at the result. A callback stands for the user's answer about
 * replacing files, and the number after the path selects the G extensions (0) or the S extensions
 * (1).
 */
#include "app/casepack.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/casefiles.h"
#include "common/appdefaults.h"
#include "tests/common/readerfuzz.h"
#include "tests/common/testsupport.h"

namespace {

using commontest::ReadBytes;
using commontest::TempFolder;
using commontest::WriteBytes;
namespace fs = std::filesystem;

// Decodes table entry i, stored low byte first, by starting at its highest byte: 80 00 00 00 gives
// 128. Without the cast to unsigned char, a byte from 80 up would be sign-extended where char is
// signed and overwrite the bits already gathered.
std::int32_t Entry(const std::string& packed, int i) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = (v << 8) | static_cast<unsigned char>(packed[4 * i + b]);
    return static_cast<std::int32_t>(v);
}

// The inverse of Entry: writes the entries low byte first and leaves the rest of the table zero.
// The list must fit into kPackedTableBytes, as the loop does not check it.
std::string Table(std::vector<std::int32_t> entries) {
    std::string table(kPackedTableBytes, '\0');
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (int b = 0; b < 4; ++b)
            table[4 * i + b] = static_cast<char>(static_cast<std::uint32_t>(entries[i]) >> (8 * b));
    return table;
}

// Agreeing to everything makes sure that a refusal in a test comes from UnpackCase itself and not
// from the user's answer.
bool AlwaysReplace(const std::vector<std::string>&) {
    return true;
}
bool NeverReplace(const std::vector<std::string>&) {
    return false;
}

class CasePackTest : public ::testing::Test {
protected:
    void SetUp() override { InitAppDefaults(); }
    // Repeatable bytes that cover the full range, zeros and line ends included, so a text-mode
    // conversion or a stop at a null byte would show. The seed shifts the pattern: seed 1 starts
    // 7, 138, 13.
    std::string Binary(std::size_t n, int seed) const {
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<char>((i * 131 + seed * 7) & 0xff);
        return bytes;
    }
    TempFolder m_folder{"casepack"};
};

TEST_F(CasePackTest, PackAndUnpackRoundTripByteForByte) {
    const std::vector<std::pair<std::string, std::string>> members = {
        {"SITE.DTS", "KYR_STANDARD_DATA_FILE_V98\r\nEND\r\n"},
        {"SITE.NMF", "list"},
        {"SITE.001", "QEX_STANDARD_DATA_FILE_V98\r\n"},
        {"SITE.FCS", Binary(5000, 1)},
        {"SITE.AQS", Binary(70000, 2)}};
    for (const auto& [name, bytes] : members)
        WriteBytes(m_folder.File(name), bytes);
    const PackResult packed = PackCase(m_folder.File("SITE.DTS"), 1);
    ASSERT_TRUE(packed.ok) << packed.message;
    EXPECT_EQ(packed.message, "Created Packed File SITE.PKS\r\nin " + m_folder.Path().string() + "/")
        << "the message says where the file went";
    const std::string pack = ReadBytes(m_folder.File("SITE.PKS"));
    // Entry i is where member i starts and entry i + 1 where it ends. The members here have 33, 4,
    // 28, 5000 and 70000 bytes, so the entries run 128, 161, 165, 193, 5193 and 75193, the last
    // being the size of the pack.
    EXPECT_EQ(Entry(pack, 0), 128);
    // Missing .CQ and .CL: entries 5, 6 and 7 all at the end of the raw data.
    EXPECT_EQ(Entry(pack, 5), Entry(pack, 6));
    EXPECT_EQ(Entry(pack, 7), static_cast<std::int32_t>(pack.size()));
    EXPECT_EQ(Entry(pack, 6), Entry(pack, 7));
    EXPECT_EQ(Entry(pack, 8), 0);

    // A fresh folder holds nothing to replace, which is why the call below can do without a
    // callback.
    TempFolder other{"casepack_target"};
    fs::copy_file(m_folder.File("SITE.PKS"), other.File("SITE.PKS"));
    const PackResult unpacked = UnpackCase(other.File("SITE.PKS"), 1, nullptr);
    ASSERT_TRUE(unpacked.ok) << unpacked.message;
    EXPECT_EQ(unpacked.message,
              "Created Files:\r\n\r\nSITE.DTS\r\nSITE.NMF\r\nSITE.001\r\nSITE.FCS\r\nSITE.AQS");
    for (const auto& [name, bytes] : members)
        EXPECT_EQ(ReadBytes(other.File(name)), bytes) << name;
    // A member of length zero in the table is a file the case did not have; it must not come back
    // as an empty file.
    EXPECT_FALSE(fs::exists(other.File("SITE.CQS")));
}

TEST_F(CasePackTest, ExistingFilesAreReplacedOnlyWhenTheUserAgrees) {
    WriteBytes(m_folder.File("A.DTG"), "new");
    ASSERT_TRUE(PackCase(m_folder.File("A.DTG"), 0).ok);
    // Changing the file after packing makes the two outcomes distinguishable: "old" means
    // untouched, "new" means unpacked.
    WriteBytes(m_folder.File("A.DTG"), "old");
    EXPECT_FALSE(UnpackCase(m_folder.File("A.PKG"), 0, NeverReplace).ok);
    EXPECT_EQ(ReadBytes(m_folder.File("A.DTG")), "old");
    EXPECT_TRUE(UnpackCase(m_folder.File("A.PKG"), 0, AlwaysReplace).ok);
    EXPECT_EQ(ReadBytes(m_folder.File("A.DTG")), "new");
}

TEST_F(CasePackTest, HostilePacksWriteNothing) {
    const std::string body = "0123456789";
    // With a body of 10 bytes, a sound table would start at 128, never descend and end at 138, the
    // size of the file. The packs below depart from that in different ways; the huge count, for
    // one, claims a first member of 2147483647 - 128 = 2147483519 bytes.
    struct Hostile {
        const char* what;
        std::string bytes;
    } packs[] = {
        {"shorter than its table", std::string(100, '\0')},
        {"first offset not 128", Table({0, 138, 138, 138, 138, 138, 138, 138}) + body},
        {"offsets descending", Table({128, 135, 130, 138, 138, 138, 138, 138}) + body},
        {"huge count",
         Table({128, 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff}) +
             body},
        {"negative offset", Table({128, -4, 138, 138, 138, 138, 138, 138}) + body},
        {"truncated", Table({128, 138, 138, 138, 138, 138, 138, 200}) + body},
        {"longer than its table says", Table({128, 130, 130, 130, 130, 130, 130, 130}) + body},
    };
    for (const Hostile& hostile : packs) {
        TempFolder folder{"casepack_hostile"};
        WriteBytes(folder.File("H.PKG"), hostile.bytes);
        const PackResult result = UnpackCase(folder.File("H.PKG"), 0, AlwaysReplace);
        EXPECT_FALSE(result.ok) << hostile.what;
        EXPECT_NE(result.message.find("Damaged packed file"), std::string::npos) << hostile.what;
        // The one entry left is H.PKG itself, so neither a member nor a temporary file was created
        // before the table was rejected.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
            << hostile.what;
    }
}

/// Lowers the largest file this process may write, so that a write past it fails (EFBIG) as on a
/// full disk; puts the limit and the signal back when it goes.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default SIGXFSZ ends the process. It has to be ignored before the limit drops, so
        // that the write returns an error instead.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the previous values keeps the hard limit, and only the soft one is
        // lowered. A process without privileges could not raise a lowered hard limit again.
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, so the signal is still ignored for as long as the low limit
    // holds.
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would restore the limit and the signal a second time, possibly in the middle of
    // another limit's scope.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_signal)(int) = SIG_DFL;
};

// The second member fails only when its buffered bytes reach the disk: the first must not have
// replaced its file by then.
TEST_F(CasePackTest, AMemberThatFailsAtItsFlushLeavesEveryFileAsItWas) {
    const std::string first = "KYR_STANDARD_DATA_FILE_V98\r\nEND\r\n";
    const std::string second = Binary(3000, 4);  // below the stream's buffer: written at the flush
    WriteBytes(m_folder.File("F.DTG"), first);
    WriteBytes(m_folder.File("F.FCG"), second);
    ASSERT_TRUE(PackCase(m_folder.File("F.DTG"), 0).ok);
    WriteBytes(m_folder.File("F.DTG"), "old test");
    WriteBytes(m_folder.File("F.FCG"), "old fault");

    PackResult result;
    {
        // Between the two sizes: the first member's 33 bytes fit, the second's 3000 do not. The
        // inner block lifts the limit before the checks, and before the second unpack that has to
        // succeed.
        ScopedFileSizeLimit limit(1000);
        result = UnpackCase(m_folder.File("F.PKG"), 0, AlwaysReplace);
    }
    EXPECT_FALSE(result.ok);
    // The message names the second member, which shows that the first had been written without
    // error and still did not replace its file.
    EXPECT_TRUE(result.message.starts_with("Error creating file " + m_folder.File("F.FCG")))
        << result.message;
    EXPECT_EQ(ReadBytes(m_folder.File("F.DTG")), "old test");
    EXPECT_EQ(ReadBytes(m_folder.File("F.FCG")), "old fault");
    // Members are prepared under temporary names, and a failure has to remove those too.
    for (const auto& entry : fs::directory_iterator(m_folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // The same pack unpacks once the limit is gone, so the failure above came from the limit and
    // not from the pack.
    ASSERT_TRUE(UnpackCase(m_folder.File("F.PKG"), 0, AlwaysReplace).ok) << "without the limit";
    EXPECT_EQ(ReadBytes(m_folder.File("F.DTG")), first);
    EXPECT_EQ(ReadBytes(m_folder.File("F.FCG")), second);
}

// A packed file that could not be read was reported as "Error creating output file", which sent
// the user looking for a write problem.
TEST_F(CasePackTest, AnUnreadablePackSaysItCannotBeOpened) {
    const PackResult result = UnpackCase(m_folder.File("MISSING.PKG"), 0, AlwaysReplace);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Error opening packed file " + m_folder.File("MISSING.PKG"));
}

TEST_F(CasePackTest, NeverWritesThroughALinkOrOverAFolder) {
    WriteBytes(m_folder.File("L.DTG"), "parameters");
    WriteBytes(m_folder.File("L.AQG"), "raw");
    ASSERT_TRUE(PackCase(m_folder.File("L.DTG"), 0).ok);
    fs::remove(m_folder.File("L.DTG"));
    fs::remove(m_folder.File("L.AQG"));

    TempFolder outside{"casepack_outside"};
    WriteBytes(outside.File("victim"), "keep");
    // The link takes the place of the first member. Opening it for writing would follow it and
    // overwrite the file outside the folder, even though the user agrees to replace.
    fs::create_symlink(outside.File("victim"), m_folder.File("L.DTG"));
    PackResult result = UnpackCase(m_folder.File("L.PKG"), 0, AlwaysReplace);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(ReadBytes(outside.File("victim")), "keep");
    EXPECT_FALSE(fs::exists(m_folder.File("L.AQG")));

    fs::remove(m_folder.File("L.DTG"));
    // Now the second member's place is blocked, by a folder. The first member's place is free, yet
    // L.DTG must not appear, because one blocked member stops the whole unpack.
    fs::create_directory(m_folder.File("L.AQG"));
    result = UnpackCase(m_folder.File("L.PKG"), 0, AlwaysReplace);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(fs::exists(m_folder.File("L.DTG")));
}

TEST_F(CasePackTest, DeleteCaseRemovesOnlyTheCasesOwnFiles) {
    // The extension's last letter ties these files to the case, and capitals do not matter:
    // test.clg belongs to TEST.DTG.
    const char* gone[] = {"TEST.DTG", "TEST.AQG", "TEST.CQG", "test.clg", "TEST.FCG", "TEST.PKG"};
    // Near misses: the S family of the same name, an unknown extension ending in G, and names that
    // merely begin with TEST, such as TEST.OLD.DTG.
    const char* stay[] = {"TEST.NMF",     "TEST.001",  "TEST.DTS", "TEST.XYG",
                          "TEST.OLD.DTG", "TESTX.DTG", "TEST.G"};
    for (const char* name : gone)
        WriteBytes(m_folder.File(name), "x");
    for (const char* name : stay)
        WriteBytes(m_folder.File(name), "x");
    EXPECT_TRUE(DeleteCaseFiles(m_folder.File("TEST.DTG")).empty());
    for (const char* name : gone)
        EXPECT_FALSE(fs::exists(m_folder.File(name))) << name;
    for (const char* name : stay)
        EXPECT_TRUE(fs::exists(m_folder.File(name))) << name;
}

TEST_F(CasePackTest, OnlyFilesOfAStoredCaseAreTakenAsCases) {
    WriteBytes(m_folder.File("SITE1.DTG"), "KYR_STANDARD_DATA_FILE_V98\r\nTITLE x\r\nEND\r\n");
    WriteBytes(m_folder.File("SITE1.AQG"), "raw");
    WriteBytes(m_folder.File("SITE1.PKG"), "packed");
    WriteBytes(m_folder.File("NOTES.DTG"), "meeting notes");
    WriteBytes(m_folder.File("notes.txt"), "KYR_STANDARD_DATA_FILE_V98");
    WriteBytes(m_folder.File("LONE.AQS"), "raw of a case whose parameter file is gone");
    // The extension alone does not decide. NOTES.DTG lacks the identifying first line, notes.txt
    // has that line but the wrong extension, and LONE.AQS has no parameter file beside it, whereas
    // SITE1.AQG does.
    struct Case {
        const char* name;
        bool isCase;
    } const cases[] = {
        {"SITE1.DTG", true},  {"site1.dtg", false},  // the parameter file is opened by its own name
        {"SITE1.AQG", true},  {"SITE1.PKG", false},  // a packed case is unpacked, not opened
        {"NOTES.DTG", false}, {"notes.txt", false}, {"LONE.AQS", false}, {"SITE1.DTQ", false},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.File(c.name);
        // An empty text means the path is accepted; otherwise it is the reason to show the user.
        const std::string refusal = CaseFileRefusal(path);
        EXPECT_EQ(refusal.empty(), c.isCase) << c.name << ": " << refusal;
        if (!c.isCase)
            EXPECT_NE(refusal.find(path), std::string::npos) << "the refusal names the file";
    }
}

TEST_F(CasePackTest, UnpackSurvivesDamage) {
    WriteBytes(m_folder.File("F.DTG"), "KYR_STANDARD_DATA_FILE_V98\r\nTITLE x\r\nEND\r\n");
    WriteBytes(m_folder.File("F.AQG"), Binary(300, 3));
    ASSERT_TRUE(PackCase(m_folder.File("F.DTG"), 0).ok);
    const std::string good = ReadBytes(m_folder.File("F.PKG"));
    TempFolder target{"casepack_fuzz"};
    // Runs UnpackCase on 300 inputs derived from the good pack. An input may still unpack, so the
    // check is on the amount written and not on the result.
    readerfuzz::Run({.name = "packed case", .inputs = 300}, readerfuzz::Bytes(good.begin(), good.end()),
                    [&](const readerfuzz::Bytes& bytes) {
                        WriteBytes(target.File("F.PKG"), std::string(bytes.begin(), bytes.end()));
                        const PackResult result = UnpackCase(target.File("F.PKG"), 0, AlwaysReplace);
                        std::uintmax_t written = 0;
                        for (const std::string& file : result.created)
                            written += fs::file_size(file);
                        // Members are separate slices of the pack, so together they cannot exceed
                        // it. Overlapping or overlong offsets would break this bound.
                        EXPECT_LE(written, bytes.size());
                        // The folder is shared by the runs, so files left behind would count as
                        // existing ones for the next input.
                        for (const std::string& file : result.created)
                            fs::remove(file);
                    });
}

}  // namespace
