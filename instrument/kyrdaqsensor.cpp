// The frequency response of the external current transformer of model 4001, from the unit's CT
// calibration file, as the correction of the CT channel.

#include <algorithm>

#include "common/messagebox.h"
#include "instrument/complextable.h"
#include "instrument/kyrdaq.h"

int KyrDaq::ApplyExternalSensorResponse() {
    if (iCtChannel < 0 || iCtChannel >= kChannels)
        return 1;
    auto& correction = vCorrection[static_cast<std::size_t>(iCtChannel)];
    const std::size_t m = std::min(static_cast<std::size_t>(std::max(nBins, 0)), correction.size());
    auto setUnit = [&] {
        std::fill(correction.begin(), correction.begin() + static_cast<std::ptrdiff_t>(m), Complex(1.0, 0.0));
    };
    if (!ReadCTCalData()) {
        setUnit();
        return 1;
    }
    const int range = EXTERNAL_CT_GAIN_CODE;
    if (range < 0 || range > 3) {
        KyrMessageBox("Invalid External Current Sensor Setting");
        return 0;
    }
    if (range == 3) {
        setUnit();  // the custom ratio has no response table
        return 1;
    }
    // A range without a table (InterpolateComplexTable of nothing) is treated like a missing file.
    const auto& f = vCtCalFreq[static_cast<std::size_t>(range)];
    const auto& v = vCtCalValue[static_cast<std::size_t>(range)];
    for (std::size_t i = 0; i < m; ++i)
        correction[i] = InterpolateComplexTable(static_cast<double>(i) * dDeltaF, f, v);
    return 1;
}
