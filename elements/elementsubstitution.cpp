#include "elements/elementsubstitution.h"

#include "elements/electrode.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge04.h"
#include "elements/grd_ge09.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge22.h"
#include "elements/grd_ge25.h"
#include "elements/grd_ge30.h"
#include "elements/grd_ge38.h"
#include "elements/grd_ge43.h"
#include "elements/grd_polyline.h"
#include "elements/grd_prism.h"

namespace {

using Made = std::unique_ptr<Electrode>;
using Arguments = SubstitutionArguments;

/// One option a class offers: what the element of that class becomes; null for an element of
/// another class, and when the element does not lend itself (too few vertices, say).
struct Offer {
    int option;
    Made (*make)(Electrode& element, const Arguments& arguments);
};

// The class's member makes the new element, given what the option takes of the arguments.
template <class Class, auto Make>
Made Plain(Electrode& element, const Arguments&) {
    auto* of = dynamic_cast<Class*>(&element);
    return of ? (of->*Make)() : nullptr;
}
template <class Class, auto Make>
Made InWell(Electrode& element, const Arguments& a) {
    auto* of = dynamic_cast<Class*>(&element);
    return of ? (of->*Make)(a.diameter) : nullptr;
}
template <class Class, auto Make>
Made InFilling(Electrode& element, const Arguments& a) {
    auto* of = dynamic_cast<Class*>(&element);
    return of ? (of->*Make)(a.diameter, a.fillingResistivity) : nullptr;
}
template <class Class, auto Make>
Made WithConductor(Electrode& element, const Arguments& a) {
    auto* of = dynamic_cast<Class*>(&element);
    return of ? (of->*Make)(a.conductorType, a.conductorSize) : nullptr;
}

// The options: 0 buried conductor, 1 G.E.M. element, 2 chemical rod, 3 shield conductor, 4 overhead
// conductor, 5 polygonal line, 8 fence posts, 9 steel post array. Options 6 and 7 make nothing of
// any class; the conductor in G.E.M. (type 29) is substituted by none.
constexpr Offer kOffers[] = {
    {0, Plain<GRD_GE04, &GRD_GE04::SubstituteBuriedConductor>},
    {0, Plain<GRD_GE22, &GRD_GE22::SubstituteBuriedConductor>},
    {0, Plain<GRD_GE25, &GRD_GE25::SubstituteBuriedConductor>},
    {0, Plain<GRD_GE30, &GRD_GE30::SubstituteBuriedConductor>},
    {0, Plain<GRD_GE38, &GRD_GE38::SubstituteBuriedConductor>},
    {0, Plain<GRD_PolyLine, &GRD_PolyLine::SubstituteBuriedConductor>},
    {0, Plain<GRD_Prism, &GRD_Prism::SubstituteBuriedConductor>},

    {1, InFilling<GRD_GE02, &GRD_GE02::SubstituteGemElement>},
    {1, InFilling<GRD_GE03, &GRD_GE03::SubstituteGemElement>},

    {2, InWell<GRD_GE02, &GRD_GE02::SubstituteChemicalRod>},
    {2, InWell<GRD_GE10, &GRD_GE10::SubstituteChemicalRod>},
    {2, InWell<GRD_GE03, &GRD_GE03::SubstituteChemicalRod>},

    {3, Plain<GRD_GE02, &GRD_GE02::SubstituteShieldConductor>},
    {3, Plain<GRD_GE10, &GRD_GE10::SubstituteShieldConductor>},
    {3, Plain<GRD_GE03, &GRD_GE03::SubstituteShieldConductor>},
    {3, Plain<GRD_GE09, &GRD_GE09::SubstituteShieldConductor>},
    {3, Plain<GRD_GE11, &GRD_GE11::SubstituteShieldConductor>},
    {3, Plain<GRD_GE25, &GRD_GE25::SubstituteShieldConductor>},
    {3, Plain<GRD_GE38, &GRD_GE38::SubstituteShieldConductor>},
    {3, Plain<GRD_GE43, &GRD_GE43::SubstituteShieldConductor>},

    {4, Plain<GRD_GE02, &GRD_GE02::SubstituteOverheadConductor>},
    {4, Plain<GRD_GE10, &GRD_GE10::SubstituteOverheadConductor>},
    {4, Plain<GRD_GE03, &GRD_GE03::SubstituteOverheadConductor>},
    {4, Plain<GRD_GE09, &GRD_GE09::SubstituteOverheadConductor>},
    {4, Plain<GRD_GE11, &GRD_GE11::SubstituteOverheadConductor>},
    {4, Plain<GRD_GE22, &GRD_GE22::SubstituteOverheadConductor>},
    {4, Plain<GRD_GE43, &GRD_GE43::SubstituteOverheadConductor>},

    {5, Plain<GRD_GE02, &GRD_GE02::SubstitutePolygonalLine>},
    {5, Plain<GRD_GE10, &GRD_GE10::SubstitutePolygonalLine>},
    {5, Plain<GRD_GE03, &GRD_GE03::SubstitutePolygonalLine>},
    {5, Plain<GRD_GE04, &GRD_GE04::SubstitutePolygonalLine>},
    {5, Plain<GRD_GE09, &GRD_GE09::SubstitutePolygonalLine>},
    {5, Plain<GRD_GE11, &GRD_GE11::SubstitutePolygonalLine>},
    {5, Plain<GRD_GE25, &GRD_GE25::SubstitutePolygonalLine>},
    {5, Plain<GRD_GE43, &GRD_GE43::SubstitutePolygonalLine>},
    {5, Plain<GRD_Prism, &GRD_Prism::SubstitutePolygonalLine>},

    {8, Plain<GRD_GE11, &GRD_GE11::SubstituteFencePosts>},
    {8, Plain<GRD_GE43, &GRD_GE43::SubstituteFencePosts>},
    {8, Plain<GRD_PolyLine, &GRD_PolyLine::SubstituteFencePosts>},

    {9, WithConductor<GRD_GE04, &GRD_GE04::SubstitutePostArray>},
};

}  // namespace

std::unique_ptr<Electrode> SubstituteElement(Electrode& element, int option,
                                             const SubstitutionArguments& arguments) {
    // A class offers an option once: the first element made is the only one there can be.
    for (const Offer& offer : kOffers) {
        if (offer.option != option)
            continue;
        if (Made made = offer.make(element, arguments))
            return made;
    }
    return nullptr;
}
