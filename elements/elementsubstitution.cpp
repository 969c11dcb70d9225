#include "elements/elementsubstitution.h"

#include "elements/electrode.h"

std::unique_ptr<Electrode> SubstituteElement(Electrode& element, int option,
                                             const SubstitutionArguments& arguments) {
    switch (option) {
        case 0:
            return element.SubstituteBuriedConductor();
        case 1:
            return element.SubstituteGemElement(arguments.diameter, arguments.fillingResistivity);
        case 2:
            return element.SubstituteChemicalRod(arguments.diameter);
        case 3:
            return element.SubstituteShieldConductor();
        case 4:
            return element.SubstituteOverheadConductor();
        case 5:
            return element.SubstitutePolygonalLine();
        case 6:
            return element.SubstituteOption6();
        case 7:
            return element.SubstituteOption7();
        case 8:
            return element.SubstituteFencePosts();
        case 9:
            return element.SubstitutePostArray(arguments.conductorType, arguments.conductorSize);
        default:
            return nullptr;
    }
}
