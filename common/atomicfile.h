#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace common {

/// Writes a file through a temporary in the same folder that replaces the target only when
/// everything was written and flushed to disk, so a failure or a crash never leaves a
/// half-written file: the old file stays as it was and the temporary is removed.
///
///     common::AtomicFile file;
///     if (!file.Open(path)) return Fail(file.ErrorText());
///     std::fprintf(file.Stream(), "KEY %d\r\n", value);
///     if (!file.Commit()) return Fail(file.ErrorText());
///
/// Destroying an uncommitted file discards the temporary.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Creates the temporary beside `path`; false (with ErrorText) when the folder is not writable.
    bool Open(const std::string& path);
    /// Stream of the temporary, valid between a successful Open and Commit/Discard.
    std::FILE* Stream() const { return m_stream; }
    bool Write(std::string_view bytes);
    /// Flushes, syncs and closes the temporary, leaving only the rename to Commit: files written
    /// together are all finished first, so that a full disk fails before any of them replaces its
    /// target. False (with ErrorText, the temporary removed) on failure.
    bool Finish();
    /// Finishes the temporary when that is not done yet and renames it into place; false (with
    /// ErrorText) on any failure.
    bool Commit();
    /// Drops the temporary and leaves the target untouched.
    void Discard();
    /// The system's text of the last failure, with the file name.
    const std::string& ErrorText() const { return m_error; }

private:
    bool Fail(const std::string& what, int error);

    std::FILE* m_stream = nullptr;
    bool m_finished = false;
    std::string m_path;
    std::string m_temporary;
    std::string m_error;
};

/// Writes `bytes` as the whole content of `path` through an AtomicFile; on failure returns false
/// and, when `error` is given, puts the failure text there.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace common
