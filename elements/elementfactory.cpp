#include "elements/elementfactory.h"

#include <array>
#include <string>

#include "common/ansitext.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/grd_con.h"
#include "elements/grd_cylinder.h"
#include "elements/grd_dimension.h"
#include "elements/grd_ge00.h"
#include "elements/grd_ge01.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge04.h"
#include "elements/grd_ge05.h"
#include "elements/grd_ge06.h"
#include "elements/grd_ge07.h"
#include "elements/grd_ge08.h"
#include "elements/grd_ge09.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge12.h"
#include "elements/grd_ge13.h"
#include "elements/grd_ge14.h"
#include "elements/grd_ge22.h"
#include "elements/grd_ge23.h"
#include "elements/grd_ge24.h"
#include "elements/grd_ge25.h"
#include "elements/grd_ge28.h"
#include "elements/grd_ge29.h"
#include "elements/grd_ge30.h"
#include "elements/grd_ge35.h"
#include "elements/grd_ge38.h"
#include "elements/grd_ge39.h"
#include "elements/grd_ge43.h"
#include "elements/grd_path.h"
#include "elements/grd_pig.h"
#include "elements/grd_polyline.h"
#include "elements/grd_prism.h"
#include "elements/grd_ref.h"
#include "elements/grd_sphere.h"
#include "elements/grd_text.h"
#include "elements/grd_vframe.h"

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

namespace {

template <typename Class>
void Register() {
    RegisterElementClass(Class::kType, [](ElementHost* host) -> std::unique_ptr<Electrode> {
        return std::make_unique<Class>(host);
    });
}

}  // namespace

void RegisterElementClasses() {
    // One line per element class, by type number, as the classes land.
    Register<GRD_GE00>();
    Register<GRD_GE01>();
    Register<GRD_GE02>();
    Register<GRD_GE03>();
    Register<GRD_GE04>();
    Register<GRD_GE05>();
    Register<GRD_GE06>();
    Register<GRD_GE07>();
    Register<GRD_GE08>();
    Register<GRD_GE09>();
    Register<GRD_GE10>();
    Register<GRD_GE11>();
    Register<GRD_GE12>();
    Register<GRD_GE13>();
    Register<GRD_Con>();
    Register<GRD_Pig>();
    Register<GRD_GE14>();
    Register<GRD_Path>();
    Register<GRD_GE24>();
    Register<GRD_GE35>();
    Register<GRD_VFrame>();
    Register<GRD_GE28>();
    Register<GRD_GE29>();
    Register<GRD_GE30>();
    Register<GRD_GE38>();
    Register<GRD_Ref>();
    Register<GRD_GE22>();
    Register<GRD_GE23>();
    Register<GRD_GE25>();
    Register<GRD_GE39>();
    Register<GRD_GE43>();
    Register<GRD_Sphere>();
    Register<GRD_Text>();
    Register<GRD_PolyLine>();
    Register<GRD_Prism>();
    Register<GRD_Cylinder>();
    Register<GRD_Dimension>();
}

void InitGroundElements() {
    LoadElementDirectives(kElementDirectiveResource);
    RegisterElementClasses();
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
