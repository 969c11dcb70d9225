#include "solver/m139slvr.h"

#include "solver/ccondseg.h"

M139Slvr::~M139Slvr() {
    for (CCondSeg* segment : vCondSegs)
        delete segment;
    for (CCondSeg* segment : vContribSegs)
        delete segment;
}
