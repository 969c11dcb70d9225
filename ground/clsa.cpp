#include "ground/clsa.h"

CLsa g_Lsa;

void CLsa::SetDefaults() {
    *this = CLsa();
}
