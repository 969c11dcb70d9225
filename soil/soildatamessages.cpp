/*
 * Words the messages that name a soil measurement and refuse one without a positive resistance.
 */
#include "soil/soildatamessages.h"

#include "common/cformat.h"
#include "soil/csoilmeasurement.h"

std::string SoilMeasurementName(const CSoilMeasurement& m, int index) {
    // Numbers outside 1 to 6 fall through to the list position, so index 0 reads "measurement 1".
    if (m.iProbeNumber >= 1 && m.iProbeNumber <= 6)
        return std::string("probe ") + SoilProbeName(m.iProbeNumber) +
               (m.sLabel.empty() ? std::string() : " of case " + m.sLabel);
    return common::CFormat("measurement %d", index + 1);
}

std::string NonpositiveResistanceText(const CSoilMeasurement& m, int index) {
    std::string name = SoilMeasurementName(m, index);
    // Works because both forms of the name start with a lower-case letter.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return common::CFormat("%s measured %.2f Ohms: a soil resistance must be above zero.\r\n", name.c_str(),
                           m.dRawOhms) +
           "Exclude it, or check the probe's lead and measure again.\r\n";
}
