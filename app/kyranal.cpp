#include "app/kyranal.h"

#include "soil/csoil.h"

DaqSoilLink* KyrAnal::Soil() {
    return pSoil;
}
