#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The command-line manners every tool shares: `--help` (or `-h`) anywhere prints the usage on
/// standard output with exit status 0, and a command line the tool cannot take is named in one
/// line on standard error with exit status 2, so that scripts can tell a mistake from a failure.
namespace toolsupport {

/// True when any argument is `--help` or `-h`.
bool AsksForHelp(int argc, char** argv);

/// Prints `usage` on standard output; returns 0, the exit status of a tool asked for its usage.
int ShowUsage(const char* usage);

/// "<tool>: <problem> (see <tool> --help)" on standard error; returns 2.
int RefuseCommandLine(std::string_view tool, std::string_view problem);

/// RefuseCommandLine for an option the tool does not know ("unknown option --x"), or an argument
/// where it takes none ("unexpected argument x").
int RefuseOption(std::string_view tool, std::string_view option);

/// True for an argument written as an option ("--x", "-x"), which a tool never takes for a file.
bool IsOption(std::string_view argument);

/// The value of an option as a whole number: the whole text, digits with an optional sign, in
/// [minimum, maximum]; false for anything else ("12px", "1e3", "", out of range).
bool ParseWholeNumber(std::string_view text, int minimum, int maximum, int& value);

/// "\"<value>\" is no value for <option> (<wanted>)": the one line of a bad option value.
std::string BadValueText(std::string_view option, std::string_view value, std::string_view wanted);

/// Reads the option at `args[i]` and its value: true with `value` set and `i` on the value when the
/// option is one of `names` and a value follows; false with `problem` saying in one line which
/// ("unknown option --x", "--x needs a value").
bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& i,
                     std::initializer_list<std::string_view> names, std::string& value, std::string& problem);

/// A flag a tool of file arguments takes, and where it is noted as given.
using Flag = std::pair<std::string_view, bool*>;

/// The command line of a tool that takes `minimum` to `maximum` file arguments and the `flags`:
/// -1 when the tool goes on with `files` (in order) and the flags noted; otherwise the exit status
/// it ends with, 0 after printing `usage` for --help, 2 after naming an unknown option or the
/// wrong number of files on standard error.
int ReadFileArguments(int argc, char** argv, std::string_view tool, const char* usage, std::size_t minimum,
                      std::size_t maximum, std::vector<std::string>& files,
                      std::initializer_list<Flag> flags = {});

}  // namespace toolsupport
