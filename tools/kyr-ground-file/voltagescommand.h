#pragma once

#include <string>
#include <vector>

class M139Data;
class M139Slvr;

/// Whether the voltages command's options are well formed (checked before the file is read); when
/// not, `problem` says in one line what is wrong.
bool VoltagesArgumentsValid(const std::vector<std::string>& args, std::string& problem);
/// "\"abc\" is no value for --fault-current (amperes above 0)": the one line of a bad option value.
std::string BadOptionValueText(const std::string& option, const std::string& value);

/// kyr-ground-file voltages FILE --fault-current AMPERES [--area X0,Y0,X1,Y1] [--spacing M]
/// [--map OUT.png] on a model read into `solver`: 0 done, 1 failed (ERROR lines printed), 2 usage.
int RunVoltagesCommand(int argc, char** argv, M139Data& model, M139Slvr& solver,
                       const std::vector<std::string>& args);
