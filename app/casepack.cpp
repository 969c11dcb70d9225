/*
 * Joins the member files of a study case into one file behind a table of offsets, and splits such
 * a file up again. Reading and unpacking both pass the table through CheckPackedTable first; after
 * that, a member's length is simply the difference of two neighbouring offsets. Packing writes the
 * table twice: zeros to hold its place, then the real offsets once the copies have shown where
 * each member ends. Output files are committed last, after the copying has succeeded.
 */
#include "app/casepack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "app/casefiles.h"
#include "common/atomicfile.h"
#include "common/filehandle.h"
#include "common/littleendian.h"
#include "common/pathnames.h"

namespace {

constexpr std::size_t kBlockBytes = 4096;

/// Copies `count` bytes (all of `in` when count < 0) into `out`; false on a short read or a
/// failed write.
bool CopyBytes(std::FILE* in, std::FILE* out, std::int64_t count) {
    unsigned char block[kBlockBytes];
    // A counted copy ends when count reaches 0: 5000 bytes go as 4096 and then 904. A negative
    // count stays negative, so that copy leaves the loop only through a short read or a failed
    // write.
    while (count != 0) {
        const std::size_t want = count < 0 || count > static_cast<std::int64_t>(kBlockBytes)
                                     ? kBlockBytes
                                     : static_cast<std::size_t>(count);
        const std::size_t got = std::fread(block, 1, want, in);
        if (got > 0 && std::fwrite(block, 1, got, out) != got)
            return false;
        if (count > 0)
            count -= static_cast<std::int64_t>(got);
        // A short block is the normal end of a copy to the end of the file, unless a read error
        // caused it; in a counted copy it means the source ran out early.
        if (got < want)
            return count < 0 && std::ferror(in) == 0;
    }
    return true;
}

}  // namespace

// Equal neighbours pass and describe an empty member: 128, 138, 138 gives the first member 10
// bytes and the second none. Entries are signed, so a value with the top bit set is negative and
// fails the order test. Entries after kCount are not examined.
std::vector<std::int64_t> CheckPackedTable(const unsigned char (&table)[kPackedTableBytes],
                                           std::int64_t fileLength) {
    std::vector<std::int64_t> offsets(CaseMemberFiles::kCount + 1);
    std::int64_t previous = kPackedTableBytes;
    for (int i = 0; i <= CaseMemberFiles::kCount; ++i) {
        // A value outside the table reads as -1, which no offset passes.
        offsets[i] =
            common::ReadLittleEndian<std::int32_t>(table, 4 * static_cast<std::size_t>(i)).value_or(-1);
        if (offsets[i] < previous || (i == 0 && offsets[i] != kPackedTableBytes))
            return {};
        previous = offsets[i];
    }
    // The closing entry must equal the real length, so a shortened file and one with bytes
    // appended are both refused, and no offset points past the end.
    if (offsets.back() != fileLength)
        return {};
    return offsets;
}

std::optional<std::string> ReadPackedMember(const std::string& packPath, int member, std::size_t maxBytes) {
    if (member < 0 || member >= CaseMemberFiles::kCount)
        return std::nullopt;
    const common::FileHandle in = common::OpenFile(packPath.c_str(), "rb");
    struct stat packStat {};
    unsigned char table[kPackedTableBytes];
    if (!in || ::fstat(fileno(in.get()), &packStat) != 0 ||
        std::fread(table, 1, sizeof table, in.get()) != sizeof table)
        return std::nullopt;
    const std::vector<std::int64_t> offsets = CheckPackedTable(table, packStat.st_size);
    if (offsets.empty())
        return std::nullopt;
    const auto length = static_cast<std::size_t>(offsets[member + 1] - offsets[member]);
    // The caller's maxBytes bounds the allocation, whatever length the table gives. An empty
    // member yields an empty string, which differs from nullopt.
    std::string bytes(std::min(length, maxBytes), '\0');
    if (std::fseek(in.get(), static_cast<long>(offsets[member]), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size())
        return std::nullopt;
    return bytes;
}

bool IsPackedCaseFile(const std::string& path) {
    const std::string name = GetFileNamePart(path);
    const auto point = name.rfind('.');
    // Exactly three characters must follow the last point, and the third may be anything:
    // "A.B.pkx" passes, "A.PK" does not. The casts keep toupper defined for bytes above 127.
    return point != std::string::npos && name.size() == point + 4 &&
           std::toupper(static_cast<unsigned char>(name[point + 1])) == 'P' &&
           std::toupper(static_cast<unsigned char>(name[point + 2])) == 'K';
}

PackResult PackCase(const std::string& casePath, int function) {
    const CaseMemberFiles files = BuildCaseMemberFiles(casePath, function);
    PackResult result;
    common::AtomicFile out;
    if (!out.Open(files.packed)) {
        result.message = "Error creating output file " + files.packed;
        return result;
    }
    unsigned char table[kPackedTableBytes] = {};
    bool written = out.Write(std::string_view(reinterpret_cast<const char*>(table), sizeof table));
    std::int64_t position = kPackedTableBytes;
    for (int i = 0; i < CaseMemberFiles::kCount && written; ++i) {
        // The start is recorded before the member is opened. A member that cannot be opened leaves
        // position alone, so the next entry repeats its start and its length is 0: 10 bytes, a
        // missing member and 20 bytes give 128, 138, 138 and then 158.
        common::WriteLittleEndian(table, 4 * static_cast<std::size_t>(i),
                                  static_cast<std::uint32_t>(position));
        const common::FileHandle member = common::OpenFile(files.members[i].c_str(), "rb");
        if (!member)
            continue;
        written = CopyBytes(member.get(), out.Stream(), -1);
        // The stream's own position gives the member's end, which is the next start. It must fit a
        // signed 32-bit entry, because CheckPackedTable reads the table back as such.
        const long end = std::ftell(out.Stream());
        if (end < 0 || end > 0x7fffffffL) {
            written = false;
            break;
        }
        position = end;
    }
    common::WriteLittleEndian(table, 4 * std::size_t{CaseMemberFiles::kCount},
                              static_cast<std::uint32_t>(position));
    // After a failure the && chain skips the seek and the table, and the test below skips Commit.
    written = written && std::fseek(out.Stream(), 0, SEEK_SET) == 0 &&
              std::fwrite(table, 1, sizeof table, out.Stream()) == sizeof table;
    if (!written || !out.Commit()) {
        result.message = "Error creating output file " + files.packed;
        return result;
    }
    result.ok = true;
    // The packed file usually goes on to another computer: say where it is.
    result.message =
        "Created Packed File " + GetFileNamePart(files.packed) + "\r\nin " + GetDirectoryPart(files.packed);
    return result;
}

PackResult UnpackCase(const std::string& packPath, int function, ConfirmReplace confirm) {
    PackResult result;
    const common::FileHandle in = common::OpenFile(packPath.c_str(), "rb");
    if (!in) {
        // Nothing is created here: the message names what failed, the packed file's reading.
        result.message = "Error opening packed file " + packPath;
        return result;
    }
    struct stat packStat {};
    unsigned char table[kPackedTableBytes];
    // Leaves the stream just behind the table, at offsets[0]. The extraction loop relies on this:
    // it reads the members in order, each at its exact length, and never seeks.
    const bool tableRead = ::fstat(fileno(in.get()), &packStat) == 0 &&
                           std::fread(table, 1, sizeof table, in.get()) == sizeof table;
    const std::vector<std::int64_t> offsets =
        tableRead ? CheckPackedTable(table, packStat.st_size) : std::vector<std::int64_t>();
    if (offsets.empty()) {
        result.message = "Damaged packed file " + packPath + "\r\nNo file was unpacked.";
        return result;
    }

    // The members go beside the packed file, under its base name: names that stay in that folder
    // by construction. Refuse to write through a link or over anything but a regular file.
    const CaseMemberFiles files = BuildCaseMemberFiles(packPath, function);
    std::vector<std::string> existing;
    for (int i = 0; i < CaseMemberFiles::kCount; ++i) {
        // An empty member is skipped here and in the extraction, so a file already bearing its
        // name stays as it is.
        if (offsets[i + 1] == offsets[i])
            continue;
        struct stat target {};
        // lstat looks at a link itself instead of its target, so a link fails the regular-file
        // test below. A failing lstat is taken as no file in the way.
        if (::lstat(files.members[i].c_str(), &target) != 0)
            continue;
        if (!S_ISREG(target.st_mode)) {
            result.message =
                "Cannot replace " + files.members[i] + ": it is not a plain file.\r\nNo file was unpacked.";
            return result;
        }
        existing.push_back(files.members[i]);
    }
    if (!existing.empty() && (confirm == nullptr || !confirm(existing))) {
        result.message = "No file was unpacked.";
        return result;
    }

    std::unique_ptr<common::AtomicFile> outputs[CaseMemberFiles::kCount];
    for (int i = 0; i < CaseMemberFiles::kCount; ++i) {
        if (offsets[i + 1] == offsets[i])
            continue;
        outputs[i] = std::make_unique<common::AtomicFile>();
        if (!outputs[i]->Open(files.members[i])) {
            result.message = "Error creating file " + files.members[i] + "\r\nNo file was unpacked.";
            return result;
        }
        if (!CopyBytes(in.get(), outputs[i]->Stream(), offsets[i + 1] - offsets[i])) {
            result.message = "Error extracting data for " + files.members[i] + "\r\nNo file was unpacked.";
            return result;
        }
    }
    // Every member reaches the disk before the first one replaces its file: a disk that fills up
    // shows it at the flush or the sync, while every file is still as it was.
    for (int i = 0; i < CaseMemberFiles::kCount; ++i) {
        if (outputs[i] && !outputs[i]->Finish()) {
            result.message = "Error creating file " + files.members[i] + "\r\n" + outputs[i]->ErrorText() +
                             "\r\nNo file was unpacked.";
            return result;
        }
    }
    std::string list;
    for (int i = 0; i < CaseMemberFiles::kCount; ++i) {
        if (!outputs[i])
            continue;
        if (!outputs[i]->Commit()) {
            result.message = "Error creating file " + files.members[i];
            break;
        }
        result.created.push_back(files.members[i]);
        list += "\r\n" + GetFileNamePart(files.members[i]);
    }
    // The message is still empty here unless a commit failed, since the earlier failures returned;
    // it therefore serves as the success flag.
    result.ok = result.message.empty();
    result.message = (result.ok ? std::string() : result.message + "\r\n\r\n") + "Created Files:\r\n" + list;
    return result;
}
