#include "solver/imageterm.h"

std::complex<double> ShiftedImageDepth(const ImageTerm& term, double zs, double zo) {
    double shift = 0.0;
    switch (term.iType) {
        case 1:
            shift = zo - zs;
            break;
        case 2:
            shift = zs + zo;
            break;
        case 3:
            shift = -(zs + zo);
            break;
        case 4:
            shift = zs - zo;
            break;
        default:
            break;
    }
    return term.cDepth + shift;
}
