#pragma once

#include <string>

namespace winkyr_test {

/// A ground file of a 70 m x 70 m mat of 10 m meshes, 0.5 m deep, centred at the origin, in
/// 400 ohm-m soil, with a rectangular plot frame over the mat's plan at `resolution`; lengths in feet
/// as the file keeps them.
inline std::string Mat70GroundFile(int resolution) {
    return "QEX_STANDARD_DATA_FILE_V98\r\n"
           "ELECTRODE RGR_MAT\r\nPARAMETERS 8\r\n0\r\n0\r\n32.8083989501312\r\n32.8083989501312\r\n"
           "1.64041994750656\r\n7\r\n7\r\n0\r\nEND\r\n"
           "ELECTRODE EQU_FRM\r\nPARAMETERS 20\r\n-114.829396325459\r\n-114.829396325459\r\n"
           "114.829396325459\r\n114.829396325459\r\n0\r\n" +
           std::to_string(resolution) +
           "\r\n3\r\n0\r\n0\r\n0\r\n10\r\n3\r\n0\r\n0\r\n1\r\n1\r\n0\r\n300\r\n1\r\n4\r\nEND\r\n"
           "SOIL_MODEL 400 400 3\r\nEND\r\n";
}

}  // namespace winkyr_test
