// The modeless properties form of the picture.

#include "elements/grd_ge28.h"

int GRD_GE28::Properties() {
    return 0;
}

void GRD_GE28::ApplyForm() {}

void GRD_GE28::ShowDragValuesInForm() {}
