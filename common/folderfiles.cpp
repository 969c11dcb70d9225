#include "common/folderfiles.h"

#include <filesystem>
#include <system_error>

#include "common/cformat.h"
#include "common/codepage.h"
#include "common/messagebox.h"
#include "common/pathnames.h"

namespace fs = std::filesystem;

int CopyCaseFolder(const std::string& source, const std::string& destination) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec) {
        KyrMessageBox(common::CFormat("Directory %s could not be created", destination.c_str()));
        return 0;
    }
    const auto trimmed = [](std::string path) {
        while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
            path.pop_back();
        return path;
    };
    const std::string sourceTitle = common::Utf8ToUpper(GetFileNamePart(trimmed(source)));
    const std::string destinationTitle = GetFileNamePart(trimmed(destination));
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = it->path().filename().string();
        if (common::Utf8ToUpper(GetFileTitle(name)) != sourceTitle &&
            common::Utf8ToUpper(RemoveExtension(name)) != sourceTitle)
            continue;
        const std::string extension = GetFileExtension(name);
        const fs::path target =
            fs::path(destination) / (destinationTitle + (extension.empty() ? "" : "." + extension));
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        if (ec)
            return 0;
    }
    return 1;
}

int DeleteFolder(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(it->path(), ec);
        if (ec)
            break;
    }
    if (!ec)
        fs::remove(folder, ec);
    if (ec) {
        KyrMessageBox(common::CFormat("Directory %s could not be removed.\r\nError Code %d", folder.c_str(),
                                      ec.value()));
        return 0;
    }
    return 1;
}
