#include "app/kyranal.h"

#include "app/csoil.h"

DaqSoilLink* KyrAnal::Soil() {
    return pSoil;
}
