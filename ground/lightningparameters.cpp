/*
 * Pulls the step count, smallest current, grid step and isokeraunic level into their ranges, so 1
 * crest step becomes 2.
 */
#include "ground/lightningparameters.h"

#include <algorithm>

void LightningParameters::Limit() {
    nCrestSteps = std::clamp(nCrestSteps, kFewestCrestSteps, kMostCrestSteps);
    dMinStrokeCurrent = std::clamp(dMinStrokeCurrent, kLeastStrokeCurrent, kMostStrokeCurrent);
    dDiscrSize = std::clamp(dDiscrSize, kLeastGridStep, kMostGridStep);
    dIsokerLevel = std::clamp(dIsokerLevel, kLeastIsokeraunicLevel, kMostIsokeraunicLevel);
}
