#pragma once

#include <complex>

#include "numeric/complexpoint3d.h"
#include "solver/imageterm.h"

/// The work record of one pass over the complex images of a segment seen from one observation
/// point: the current image (the segment moved to a complex depth, or the segment itself for the
/// direct term) with its weight, and the terms still to come. Only depth is moved: x and y of the
/// ends, centre and direction stay real.
struct ImageCursor {
    ComplexPoint3D end1;
    ComplexPoint3D end2;
    ComplexPoint3D direction;
    ComplexPoint3D centre;
    std::complex<double> weight;
    double depth1 = 0.0;  ///< depths (metres, positive down) of the segment's real ends
    double depth2 = 0.0;
    double sigma = 0.0;  ///< conductivity of the source layer; 0 when the layer pair has no images
    const ImageTerm* term = nullptr;
    const ImageTerm* end = nullptr;
};

/// The cursor's image lies at real depths and has a real weight (the direct term, the real images):
/// its integrals need no complex arithmetic.
bool IsRealImage(const ImageCursor& cursor);
