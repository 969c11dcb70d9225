#include "elements/grd_prism.h"

int GRD_Prism::Properties() {
    return 0;
}
