#include "app/windowtiling.h"

#include <cmath>

std::vector<platform::IntRect> TileRectangles(int count, int width, int height, bool rowsFirst) {
    std::vector<platform::IntRect> tiles;
    if (count < 1 || width < 1 || height < 1)
        return tiles;
    const int groups = static_cast<int>(std::sqrt(static_cast<double>(count)));
    // Along the groups and across them, as lengths of the area.
    const int along = rowsFirst ? width : height;
    const int across = rowsFirst ? height : width;
    int placed = 0;
    for (int g = 0; g < groups; ++g) {
        // The groups left over after the shorter ones take one window more.
        const int inGroup = count / groups + (g >= groups - count % groups ? 1 : 0);
        const int start = g * along / groups;
        const int end = (g + 1) * along / groups;
        for (int k = 0; k < inGroup; ++k, ++placed) {
            const int from = k * across / inGroup;
            const int to = (k + 1) * across / inGroup;
            tiles.push_back(rowsFirst ? platform::IntRect{start, from, end, to}
                                      : platform::IntRect{from, start, to, end});
        }
    }
    return tiles;
}
