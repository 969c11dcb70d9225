#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The packed case file: the seven files of one study case in one file. A 128-byte table of 32
// little-endian int32 entries (entry i the offset of member i, entry 7 the file length, the rest
// 0), then the members back to back. No names are stored: the members take the packed file's
// base name and the function's letter.

inline constexpr int kPackedTableEntries = 32;
inline constexpr int kPackedTableBytes = kPackedTableEntries * 4;

/// Outcome of packing or unpacking, with the message the dialog shows.
struct PackResult {
    bool ok = false;
    std::string message;
    /// Unpack: the files written.
    std::vector<std::string> created;
};

/// Packs the case of `casePath` (its parameter file) for `function` into its ".PK" file, replacing
/// an existing one. A member that does not exist is stored empty.
PackResult PackCase(const std::string& casePath, int function);

/// Asked before existing case files are replaced; `existing` lists them. True to replace.
using ConfirmReplace = bool (*)(const std::vector<std::string>& existing);

/// Unpacks the packed file `packPath` for `function` into its own folder. The table is checked
/// against the file before anything is written (offsets from 128 ascending to the file length);
/// no member may be written through a link or over something that is not a regular file; existing
/// files are replaced only when `confirm` says so. Members are written together: a failure
/// leaves every file as it was.
PackResult UnpackCase(const std::string& packPath, int function, ConfirmReplace confirm);

/// Up to `maxBytes` of member `member` (0..6) of the packed file `packPath`, read after its table is
/// checked; nullopt when the file cannot be read or its table does not describe it.
std::optional<std::string> ReadPackedMember(const std::string& packPath, int member, std::size_t maxBytes);

/// True for the name of a packed case file (extension ".PK" and the function's letter, any case).
bool IsPackedCaseFile(const std::string& path);

/// The offsets of a packed file's table, or an empty vector when the table does not describe a
/// file of `fileLength` bytes.
std::vector<std::int64_t> CheckPackedTable(const unsigned char (&table)[kPackedTableBytes],
                                           std::int64_t fileLength);
