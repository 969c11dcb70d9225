/*
 * Checks a tool's command line and turns it into values, or into an exit status with one line that
 * names the mistake. ReadFileArguments does the whole job for files and plain flags, while
 * TakeOptionValue and ParseWholeNumber serve a caller that walks its own argument list. Both ways
 * tell options from plain arguments through IsOption and so word a refusal alike. Nothing is kept
 * between calls.
 */
#include "tools/toolsupport/commandline.h"

#include <charconv>
#include <cstdio>

namespace toolsupport {

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return true;
    }
    return false;
}

int ShowUsage(const char* usage) {
    std::fputs(usage, stdout);
    return 0;
}

int RefuseCommandLine(std::string_view tool, std::string_view problem) {
    // A string_view need not end in a zero byte, so each is printed with its length as an int
    // precision.
    std::fprintf(stderr, "%.*s: %.*s (see %.*s --help)\n", static_cast<int>(tool.size()), tool.data(),
                 static_cast<int>(problem.size()), problem.data(), static_cast<int>(tool.size()),
                 tool.data());
    return 2;
}

int RefuseOption(std::string_view tool, std::string_view option) {
    return RefuseCommandLine(
        tool, (IsOption(option) ? "unknown option " : "unexpected argument ") + std::string(option));
}

bool IsOption(std::string_view argument) {
    // A lone "-" has size 1 and passes as a plain argument, while "-5" counts as an option.
    return argument.size() > 1 && argument[0] == '-';
}

bool ParseWholeNumber(std::string_view text, int minimum, int maximum, int& value) {
    // from_chars accepts a leading minus but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // "12px" parses as 12 but stops at "p", so the end test refuses it; a number too large for int
    // sets the error. `value` is left untouched on refusal.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed < minimum ||
        parsed > maximum)
        return false;
    value = parsed;
    return true;
}

std::string BadValueText(std::string_view option, std::string_view value, std::string_view wanted) {
    return "\"" + std::string(value) + "\" is no value for " + std::string(option) + " (" +
           std::string(wanted) + ")";
}

bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& i,
                     std::initializer_list<std::string_view> names, std::string& value,
                     std::string& problem) {
    const std::string& name = args[i];
    bool known = false;
    for (std::string_view n : names)
        known = known || n == name;
    if (!known) {
        problem = (IsOption(name) ? "unknown option " : "unexpected argument ") + name;
        return false;
    }
    if (i + 1 >= args.size()) {
        problem = name + " needs a value";
        return false;
    }
    // The value is taken as it stands, even "-5" or "--x".
    value = args[++i];
    return true;
}

int ReadFileArguments(int argc, char** argv, std::string_view tool, const char* usage, std::size_t minimum,
                      std::size_t maximum, std::vector<std::string>& files,
                      std::initializer_list<Flag> flags) {
    // Help is looked for before anything is refused, so `--bad --help` still prints the usage.
    if (AsksForHelp(argc, argv))
        return ShowUsage(usage);
    files.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!IsOption(argument)) {
            files.emplace_back(argument);
            continue;
        }
        bool known = false;
        // Flags are only ever set to true here, so the caller must initialise them.
        for (const Flag& flag : flags) {
            if (flag.first == argument) {
                *flag.second = true;
                known = true;
            }
        }
        if (!known)
            return RefuseOption(tool, argument);
    }
    if (files.size() < minimum || files.size() > maximum) {
        std::fputs(usage, stderr);
        return 2;
    }
    return -1;
}

}  // namespace toolsupport
