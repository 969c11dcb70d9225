#pragma once

#include <cstdio>
#include <memory>

namespace common {

/// Closes a C stream when its handle goes away.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

/// An open C stream owned by one scope; empty when the open failed.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/// std::fopen into a handle (empty when the file cannot be opened).
inline FileHandle OpenFile(const char* path, const char* mode) {
    return FileHandle(std::fopen(path, mode));
}

}  // namespace common
