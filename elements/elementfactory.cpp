#include "elements/elementfactory.h"

#include <array>
#include <string>

#include "common/ansitext.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"

namespace {

std::array<ElementMaker, kElementTypeCount>& Makers() {
    static std::array<ElementMaker, kElementTypeCount> makers{};
    return makers;
}

}  // namespace

ElementMaker RegisterElementClass(int type, ElementMaker maker) {
    if (type < 0 || type >= kElementTypeCount)
        return nullptr;
    ElementMaker previous = Makers()[type];
    Makers()[type] = maker;
    return previous;
}

void RegisterElementClasses() {
    // One line per element class, by type number, as the classes land:
    //   RegisterElementClass(2, [](ElementHost* host) -> std::unique_ptr<Electrode> {
    //       return std::make_unique<GRD_GE02>(host); });
}

std::unique_ptr<Electrode> CreateElement(int type, ElementHost* host) {
    if (type < 0 || type >= kElementTypeCount || !Makers()[type])
        return nullptr;
    return Makers()[type](host);
}

std::unique_ptr<Electrode> CreateElementByCode(std::string_view code, ElementHost* host) {
    const int position = FindElementDirectiveByCode(common::AnsiToUpper(common::TrimWhite(code)));
    return position < 0 ? nullptr : CreateElement(position, host);
}
