#pragma once

#include <string>
#include <vector>

#include "elements/plotframesettings.h"

class GroundSolution;

/// The voltages command's options, as its command line gives them.
struct VoltagesOptions {
    double faultCurrent = 0.0;  ///< amperes
    bool hasArea = false;
    double area[4] = {0, 0, 0, 0};
    double spacing = 0.5;
    /// Metres; a new plot frame's under metric units, so that MAX_STEP and its map agree.
    double stepDistance = kMetricStepDistance;
    std::string map;
};

/// The value of --fault-current: a number above 0 amperes, the whole text with a '.' decimal point.
bool ParseFaultCurrent(const std::string& text, double& amperes);
/// The voltages command's options after FILE (read once, before the file is read); when they are
/// not well formed, `problem` says in one line what is wrong.
bool ParseVoltagesOptions(const std::vector<std::string>& args, VoltagesOptions& options,
                          std::string& problem);
/// "\"abc\" is no value for --fault-current (amperes above 0)": the one line of a bad option value.
std::string BadOptionValueText(const std::string& option, const std::string& value);

/// kyr-ground-file voltages FILE --fault-current AMPERES [--area X0,Y0,X1,Y1] [--spacing M]
/// [--step-distance M] [--map OUT.png] on the solution of the file, tied at the fault current's rise: 0 done,
/// 1 failed (ERROR lines printed).
int RunVoltagesCommand(int argc, char** argv, const GroundSolution& solution, const VoltagesOptions& options);
