#include "library/librarydrawing.h"

#include "platform/api/dc.h"

namespace library {

void DrawHatchedGround(platform::Dc& dc, int xa, int xb, int y0) {
    int end = xa;
    for (int x = xa; x < xb; x += 5) {
        dc.MoveTo(x + 5, y0);
        dc.LineTo(x, y0 + 5);
        end = x + 5;
    }
    dc.MoveTo(xa, y0);
    dc.LineTo(end, y0);
}

}  // namespace library
