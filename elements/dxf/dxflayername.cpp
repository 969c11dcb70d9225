#include "elements/dxf/dxflayername.h"

#include "common/ansitext.h"
#include "common/cformat.h"

namespace {

constexpr std::size_t kMaxDxfLayerName = 30;

}  // namespace

std::string DxfLayerName(const std::string& title, int layer) {
    std::string name = common::AnsiToUpper(common::TrimWhite(title));
    if (name.empty())
        name = common::CFormat("LAYER_%d", layer + 1);
    for (char& c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            c = '_';
    }
    if (name.size() > kMaxDxfLayerName)
        name.resize(kMaxDxfLayerName);
    return name;
}
