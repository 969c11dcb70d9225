#include "common/resourceloader.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/cformat.h"
#include "common/folders.h"
#include "common/pathresolver.h"

const char* LoadNumberedResource(int number, std::string_view type, unsigned int& size) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<std::string>> loaded;  // entries never move or die

    const std::string name = "resources/" + std::string(type) + common::CFormat("_%d.txt", number);
    std::lock_guard lock(mutex);
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        const auto path = common::ResolvePath(common::InstallRoot(), name);
        if (!path)
            return nullptr;
        std::ifstream in(*path, std::ios::binary);
        if (!in)
            return nullptr;
        auto bytes = std::make_unique<std::string>(std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>());
        if (in.bad())
            return nullptr;
        it = loaded.emplace(name, std::move(bytes)).first;
    }
    size = static_cast<unsigned int>(it->second->size());
    return it->second->data();
}
