#pragma once

#include <memory>
#include <string>

class Electrode;

/// The values the substitution options take besides the element: the well diameter or trench
/// width (metres) and the filling resistivity (ohm-metres) of options 1 and 2, and the conductor of
/// the post arrays of option 9.
struct SubstitutionArguments {
    double diameter = 1.0;
    double fillingResistivity = 1.0;
    std::string conductorType = "COPPER";
    std::string conductorSize = "1/0";
};

/// The element that replaces `element` under substitution option 0 to 9: 0 buried conductor, 1 GEM
/// element, 2 chemical rod, 3 shield conductor, 4 overhead conductor, 5 polygonal line, 6 and 7
/// (never anything), 8 fence posts, 9 steel post array. Null when the element's class gives none
/// for the option, and for any other option.
std::unique_ptr<Electrode> SubstituteElement(Electrode& element, int option,
                                             const SubstitutionArguments& arguments);
