/*
 * Works out where a picture goes on a printed page and how its rows split into bands. The two
 * functions share no state and touch no printer.
 */
#include "view3d/printbands.h"

#include <algorithm>

PrintPlacement FitPictureToPage(int clientWidth, int clientHeight, int pageWidth, int pageHeight) {
    PrintPlacement placement;
    const double aspect = static_cast<double>(clientWidth) / std::max(1, clientHeight);
    // A client of 1000 x 500 on a page of 2000 x 3000 has aspect 2 against 0.67, so the width
    // limits: 1800 x 900, at left 100 and top 1050.
    if (aspect > static_cast<double>(pageWidth) / std::max(1, pageHeight)) {
        placement.width = static_cast<int>(0.9 * pageWidth);
        placement.height = static_cast<int>(placement.width / aspect);
    } else {
        placement.height = static_cast<int>(0.9 * pageHeight);
        placement.width = static_cast<int>(placement.height * aspect);
    }
    placement.left = (pageWidth - placement.width) / 2;
    placement.top = (pageHeight - placement.height) / 2;
    return placement;
}

std::vector<PrintBand> PrintBands(int height, int bandRows) {
    std::vector<PrintBand> bands;
    // bandRows must be positive, as the loop advances by it. 300 rows by 128 give {0, 128, 172},
    // {128, 128, 44} and {256, 44, 0}.
    for (int first = 0; first < height; first += bandRows) {
        const int rows = std::min(bandRows, height - first);
        bands.push_back({first, rows, height - first - rows});
    }
    return bands;
}
