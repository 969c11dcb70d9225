/*
 * Walks folders for the case browsers: the current folder is set directly, by entering a folder
 * row, going up or changing drive, and Scan then fills the rows with its sub-folders and case
 * files. The folder is held without a trailing separator, so the file system's root is the empty
 * text and adding "/" works at each level. Moving to another folder leaves the old rows in place
 * until the next Scan.
 */
#include "app/casebrowser.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/filesearch.h"
#include "common/folders.h"

namespace {

std::string DropTrailingSeparators(std::string folder) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

std::string VolumeKind(const std::string& type, const std::string& mountPoint) {
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "sshfs" ||
        type == "fuse.sshfs")
        return "(Network Drive)";
    if (type == "iso9660" || type == "udf")
        return "(CD-ROM)";
    if (type == "tmpfs" || type == "ramfs")
        return "(RAM-Disk)";
    // The file system type wins over the place: an iso9660 disc under /media/ is a CD-ROM, a vfat
    // stick there a removable disk.
    if (mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0 ||
        mountPoint.rfind("/mnt/", 0) == 0)
        return "(Removable Disk)";
    return {};
}

}  // namespace

std::vector<DriveRoot> ListDriveRoots() {
    std::vector<DriveRoot> drives{{"", "/ (Fixed Disk)"}};
    auto add = [&drives](const std::string& root, const std::string& kind) {
        const std::string folder = DropTrailingSeparators(root);
        // A home folder of "/" shrinks to the empty text and is dropped, since the root already
        // heads the list.
        if (folder.empty())
            return;
        for (const DriveRoot& drive : drives) {
            if (drive.root == folder)
                return;
        }
        drives.push_back({folder, folder + " " + kind});
    };
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        add(home, "(Home Folder)");
    add(GetUserDataDir(), "(Study Cases)");
    std::ifstream mounts("/proc/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        fields >> device >> mountPoint >> type;
        // Mount points write blanks as "\040".
        for (std::size_t at; (at = mountPoint.find("\\040")) != std::string::npos;)
            mountPoint.replace(at, 4, 1, ' ');
        const std::string kind = VolumeKind(type, mountPoint);
        // Optical and memory volumes pass only below these mount folders, which keeps system
        // mounts such as a tmpfs on /run out of the list; network drives pass wherever they are
        // mounted.
        const bool userVolume = mountPoint.rfind("/media/", 0) == 0 ||
                                mountPoint.rfind("/run/media/", 0) == 0 ||
                                mountPoint.rfind("/mnt/", 0) == 0 || kind == "(Network Drive)";
        if (userVolume && !kind.empty())
            add(mountPoint, kind);
    }
    return drives;
}

void CaseBrowser::SetFolder(const std::string& folder) {
    m_folder = DropTrailingSeparators(folder);
}

void CaseBrowser::Scan(const std::string& extension, int function) {
    namespace fs = std::filesystem;
    m_rows.clear();
    const std::string folder = m_folder.empty() ? std::string("/") : m_folder;
    std::vector<std::string> folders;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps an entry whose type cannot be read from ending the walk
        // through ec.
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(typeError))
            folders.push_back(m_folder + "/" + name);
    }
    for (const std::string& path : folders) {
        CaseHeader row;
        // A function of -1 makes the row a folder, and its scan then reads no file.
        row.Scan(path, -1);
        m_rows.push_back(std::move(row));
    }
    const std::string ending = !extension.empty() && extension[0] == '.' ? extension.substr(1) : extension;
    for (const std::string& path : common::FindFilesWithExtension(folder, ending)) {
        CaseHeader row;
        row.Scan(path, function);
        m_rows.push_back(std::move(row));
    }
    Sort();
}

void CaseBrowser::Sort() {
    SortCaseHeaders(m_rows);
}

bool CaseBrowser::EnterFolder(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || !m_rows[row].IsFolder())
        return false;
    // The argument refers into m_rows, which works because SetFolder leaves the rows alone.
    SetFolder(m_rows[row].path);
    return true;
}

bool CaseBrowser::UpOneLevel() {
    // From "/home/user" the steps are "/home", then the empty root, then false.
    const auto at = m_folder.find_last_of("/\\");
    if (at == std::string::npos)
        return false;
    m_folder.resize(at);
    return true;
}

int CaseBrowser::DriveIndex(const std::vector<DriveRoot>& drives) const {
    int best = -1;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::string& root = drives[i].root;
        // The added "/" keeps "/media/usb" from claiming "/media/usb2". The empty root holds every
        // folder, so a longer match has to beat it.
        const bool holds = root.empty() || m_folder == root || m_folder.rfind(root + "/", 0) == 0;
        if (holds && (best < 0 || root.size() > drives[best].root.size()))
            best = static_cast<int>(i);
    }
    return best < 0 ? 0 : best;
}

bool CaseBrowser::ChangeDrive(const std::vector<DriveRoot>& drives, int index, int& current) {
    if (index < 0 || index == current || index >= static_cast<int>(drives.size()))
        return false;
    current = index;
    SetFolder(drives[static_cast<std::size_t>(index)].root);
    return true;
}
