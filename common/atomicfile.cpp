#include "common/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {
namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

/// Syncs the folder so that the rename itself survives a crash; failures here are not fatal.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(const std::string& what, int error) {
    m_error = what + " " + m_path + ": " + std::strerror(error);
    Discard();
    return false;
}

bool AtomicFile::Open(const std::string& path) {
    Discard();
    m_error.clear();
    m_path = path;
    m_temporary = path + ".tmpXXXXXX";
    const int fd = ::mkstemp(m_temporary.data());
    if (fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return Fail("Cannot write", error);
    }
    // Keep the permissions of the file being replaced; new files get the usual 0644.
    struct stat st {};
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    m_stream = ::fdopen(fd, "wb");
    if (m_stream == nullptr) {
        const int error = errno;
        ::close(fd);
        return Fail("Cannot write", error);
    }
    return true;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (m_stream == nullptr)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_stream) != bytes.size())
        return Fail("Cannot write", errno);
    return true;
}

bool AtomicFile::Finish() {
    if (m_stream == nullptr) {
        if (m_error.empty())
            m_error = "Nothing to write for " + m_path;
        return false;
    }
    if (std::ferror(m_stream) != 0)
        return Fail("Cannot write", EIO);
    if (std::fflush(m_stream) != 0)
        return Fail("Cannot write", errno);
    if (::fsync(::fileno(m_stream)) != 0)
        return Fail("Cannot write", errno);
    const int closed = std::fclose(m_stream);
    m_stream = nullptr;
    if (closed != 0)
        return Fail("Cannot write", errno);
    m_finished = true;
    return true;
}

bool AtomicFile::Commit() {
    if (!m_finished && !Finish())
        return false;
    m_finished = false;
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        return Fail("Cannot replace", errno);
    m_temporary.clear();
    SyncFolder(FolderOf(m_path));
    return true;
}

void AtomicFile::Discard() {
    m_finished = false;
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    AtomicFile file;
    const bool ok = file.Open(path) && file.Write(bytes) && file.Commit();
    if (!ok && error != nullptr)
        *error = file.ErrorText();
    return ok;
}

}  // namespace common
