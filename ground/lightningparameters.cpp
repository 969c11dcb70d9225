#include "ground/lightningparameters.h"

#include <algorithm>

void LightningParameters::Limit() {
    nCrestSteps = std::clamp(nCrestSteps, 2, 100);
    dMinStrokeCurrent = std::clamp(dMinStrokeCurrent, 0.1, 100.0);
    dDiscrSize = std::clamp(dDiscrSize, 0.1, 100.0);
    dIsokerLevel = std::clamp(dIsokerLevel, 0.1, 1000.0);
}
