#pragma once

#include <vector>

#include "platform/api/geometrytypes.h"

/// Where a printed picture goes on the page: its size in printer pixels and its upper-left corner.
struct PrintPlacement {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

/// Fits a picture of the client's aspect into 90 % of the page's width or height, whichever
/// limits it, centred on the page.
PrintPlacement FitPictureToPage(int clientWidth, int clientHeight, int pageWidth, int pageHeight);

/// One band of a picture printed band by band: picture rows firstRow .. firstRow + rows - 1
/// counted from the bottom, placed `offsetFromTop` rows below the picture's top edge.
struct PrintBand {
    int firstRow = 0;
    int rows = 0;
    int offsetFromTop = 0;
    friend bool operator==(const PrintBand&, const PrintBand&) = default;
};

/// The bands of a picture `height` rows high, at most `bandRows` each, from the bottom up.
std::vector<PrintBand> PrintBands(int height, int bandRows = 128);
