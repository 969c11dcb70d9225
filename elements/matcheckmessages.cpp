/*
 * Formats the warning texts for bad ground mat meshes, naming the axis, the offending value and
 * the mat's centre, with lengths to three decimals and line breaks around each message.
 */
#include "elements/matcheckmessages.h"

#include "common/cformat.h"

std::string MatMeshCountFault(char axis, int count, double centreX, double centreY) {
    return common::CFormat(
        "\r\nInvalid ground mat number of meshes along %c-coordinate: %d\r\nMat Center: x=%.3f', y=%.3f'\r\n",
        axis, count, centreX, centreY);
}

std::string MatMeshSizeFault(const char* mat, char axis, double spacing, double centreX, double centreY) {
    return common::CFormat("\r\nInvalid %s %c-directed mesh size: %.3f'\r\nMat Center: x=%.3f', y=%.3f'\r\n",
                           mat, axis, spacing, centreX, centreY);
}
