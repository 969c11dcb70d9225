// kyr-soil: fits layered soils to soil measurement files and computes the apparent resistivities
// of Wenner traverses and Schlumberger-Palmer soundings over a given soil. For engineers planning a
// survey, and for tests; its output lines are stable (see Usage).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "platform/api/services.h"
#include "platform/testing/recordinguserinteraction.h"
#include "soil/csoil.h"
#include "soil/headlesssoil.h"

namespace {

// Runs one of two commands: fitting a soil to a measurement file, or computing apparent
// resistivities over a soil typed on the command line. main answers a help request first, installs
// an interaction object that records messages, and passes the arguments to Fit or Apparent. Both
// check their arguments, hand the calculation to the soil functions and print results to standard
// output only once it has succeeded. Errors leave through Fail, whose return value becomes the
// exit code.
constexpr char kUsage[] = R"(Usage:
  kyr-soil fit FILE.srd [--layers 2|3]
  kyr-soil apparent --wenner A1,A2,... --layers RHO1[,H1,RHO2[,H2,RHO3[,H3,RHO4[,H4,RHO5]]]]
  kyr-soil apparent --schlumberger A1:S1,A2:S2,... --layers RHO1[,H1,RHO2...]
  kyr-soil --help

fit reads the Wenner or Schlumberger-Palmer measurements of a soil data file, fits a soil of two
(default) or three horizontal layers and prints, one item a line:
  LAYER <i> RHO <ohm-m> H <m>      top layer first, i from 1; the bottom layer has H 0
  RMS_ERROR <percent>              RMS of the model's relative deviations from the measurements
apparent prints the apparent resistivities over the soil given by its layer resistivities (ohm-m)
and thicknesses (m), top layer first, one to five layers: of a Wenner traverse of spacings A, or of
Schlumberger-Palmer soundings with potential electrodes A and current electrodes S apart (A < S):
  APPARENT <a m> <rho_a ohm-m>           Wenner, one line per spacing, in the order given
  APPARENT <a m> <s m> <rho_a ohm-m>     Schlumberger-Palmer, one line per sounding
On failure both print one line "ERROR <reason>" to standard error and exit with 1 (2 for a command
line they do not understand). fit first prints, to standard error, one line "WARNING <text>" for each
value of the file not taken as written and each row left out.
)";

constexpr char kShortUsage[] =
    "Usage: kyr-soil fit FILE.srd [--layers 2|3] | kyr-soil apparent --wenner A1,A2,... | --schlumberger "
    "A1:S1,... --layers RHO1[,H1,RHO2...]";

// Line breaks in the reason become spaces, so that a message of several lines still gives the
// single ERROR line the usage text promises. The code is handed back so that callers can write
// return Fail(...): 1 for work or values that fail, 2 for a command line that is not understood.
int Fail(const std::string& reason, int code = 1) {
    std::string line = reason;
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::fprintf(stderr, "ERROR %s\n", line.c_str());
    return code;
}

/// The one line of an argument the tool does not take.
std::string UnknownOptionText(const std::string& argument) {
    // A lone "-" counts as an argument and not as an option, hence the length test.
    return (argument.size() > 1 && argument[0] == '-' ? "unknown option " : "unexpected argument ") +
           argument + " (see kyr-soil --help)";
}

/// A program message without its last line when that line sends the user to a button of the
/// program's forms, which the tool has not.
std::string WithoutFormHints(std::string text) {
    // The search from the end finds the last hint. Looking for another line break from hint + 2,
    // just past the hint's own, tells whether the hint is the last line; if a line follows, the
    // text stays whole, since cutting here would lose that line too.
    const std::size_t hint = text.rfind("\r\n(Click on ");
    if (hint != std::string::npos && text.find("\r\n", hint + 2) == std::string::npos)
        text.erase(hint);
    return text;
}

/// The items of a comma-separated list, empty ones kept.
std::vector<std::string> ListItems(const std::string& text) {
    // An empty text gives one empty item, so the result is never empty; "1,,2" gives "1", "" and
    // "2". Keeping the empty item lets ParseNumber refuse it, where dropping it would shift the
    // later values of a layer list.
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

/// The number the whole text is; false when it is empty or holds anything else.
bool ParseNumber(const std::string& text, double& value) {
    // The conversion stops at the first character it cannot use, so "12x" leaves end at the x and
    // is refused. value is overwritten even on failure; callers must go by the result.
    char* end = nullptr;
    value = common::StrtodC(text.c_str(), &end);
    return !text.empty() && end != text.c_str() && *end == '\0';
}

/// The numbers of a comma-separated list; false when an item is empty or not a number.
bool ParseList(const std::string& text, std::vector<double>& values) {
    values.clear();
    for (const std::string& item : ListItems(text)) {
        double value = 0.0;
        if (!ParseNumber(item, value))
            return false;
        values.push_back(value);
    }
    return !values.empty();
}

int Fit(const std::vector<std::string>& args, platform::testing::RecordingUserInteraction& user) {
    int layers = 2;
    // args[0] is the command and args[1] the file, so options start at 2. If --layers is repeated,
    // the last one counts.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] != "--layers")
            return Fail(UnknownOptionText(args[i]), 2);
        if (i + 1 >= args.size())
            return Fail("--layers needs a value (2 or 3)", 2);
        if (args[i + 1] != "2" && args[i + 1] != "3")
            return Fail("\"" + args[i + 1] + "\" is no value for --layers (2 or 3)", 2);
        // The check above leaves only "2" or "3", so the first character is the whole value: '3' -
        // '0' is 3. The increment also steps over the value, which the loop would otherwise take
        // for an option.
        layers = args[++i][0] - '0';
    }
    CSoil soil(nullptr, nullptr, nullptr);
    std::string error;
    const int fitted = FitSrdFile(soil, args[1], layers, error);
    // What the file held that was not taken as written, whether or not the fit goes on.
    for (const std::string& warning : soil.vSrdReadWarnings)
        std::fprintf(stderr, "WARNING %s\n", warning.c_str());
    if (!fitted) {
        // The first message recorded during the fit is preferred as the reason; error serves when
        // none was recorded.
        const auto messages = user.Messages();
        return Fail(messages.empty() ? error : WithoutFormHints(messages.front().text));
    }
    for (std::size_t i = 0; i < soil.vSoilLayers.size(); ++i)
        std::printf("%s\n", common::CFormat("LAYER %d RHO %.4f H %.4f", static_cast<int>(i) + 1,
                                            soil.vSoilLayers[i].dResistivity, soil.vSoilLayers[i].dThickness)
                                .c_str());
    std::printf("%s\n", common::CFormat("RMS_ERROR %.4f", RmsErrorPercent(soil)).c_str());
    return 0;
}

/// The pairs A:S of a comma-separated list; false when an item is not two numbers.
bool ParsePairs(const std::string& text, std::vector<SchlumbergerSpacing>& pairs) {
    pairs.clear();
    for (const std::string& item : ListItems(text)) {
        const std::size_t colon = item.find(':');
        SchlumbergerSpacing pair;
        // "2:10" gives potential 2 and current 10. A second colon stays in the right-hand part,
        // where ParseNumber refuses it.
        if (colon == std::string::npos || !ParseNumber(item.substr(0, colon), pair.potential) ||
            !ParseNumber(item.substr(colon + 1), pair.current))
            return false;
        pairs.push_back(pair);
    }
    return !pairs.empty();
}

int Apparent(const std::vector<std::string>& args) {
    std::vector<double> spacings, values;
    std::vector<SchlumbergerSpacing> soundings;
    bool haveWenner = false, haveSchlumberger = false, haveLayers = false;
    // Options come as name and value, hence steps of two. A list that does not parse only leaves
    // its flag false, which the check after the loop reports.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (args[i] != "--wenner" && args[i] != "--schlumberger" && args[i] != "--layers")
            return Fail(UnknownOptionText(args[i]), 2);
        if (i + 1 >= args.size())
            return Fail(args[i] + " needs a value", 2);
        if (args[i] == "--wenner")
            haveWenner = ParseList(args[i + 1], spacings);
        else if (args[i] == "--schlumberger")
            haveSchlumberger = ParsePairs(args[i + 1], soundings);
        else
            haveLayers = ParseList(args[i + 1], values);
    }
    // Five arguments are the command and two options with their values. Equal flags mean that both
    // kinds of spacing were given or neither; --layers given twice fails here too, as no spacings
    // are left.
    if (args.size() != 5 || haveWenner == haveSchlumberger || !haveLayers)
        return Fail(kShortUsage, 2);
    // Resistivities and thicknesses alternate and the bottom layer has no thickness, so n layers
    // take 2n - 1 numbers: an odd count, 9 at most for five layers.
    if (values.size() % 2 == 0 || values.size() > 9)
        return Fail("--layers takes RHO1[,H1,RHO2[,H2,RHO3[,H3,RHO4[,H4,RHO5]]]]");
    for (double a : spacings)
        if (!(a > 0.0))
            return Fail("Wenner spacings must be positive");
    for (const SchlumbergerSpacing& p : soundings)
        if (!(p.potential > 0.0) || !(p.current > p.potential))
            return Fail("Schlumberger-Palmer spacings must be positive, the potential ones the shorter");
    std::vector<SoilLayer> layers;
    // The list 100,2,50 gives a layer of 100 ohm-m and 2 m, then one of 50 ohm-m whose missing
    // thickness becomes 0, the mark of the bottom layer.
    for (std::size_t i = 0; i < values.size(); i += 2)
        layers.push_back({i + 1 < values.size() ? values[i + 1] : 0.0, values[i], 10.0});
    std::vector<double> resistivities;
    std::string error;
    if (haveWenner) {
        if (!WennerApparentResistivities(layers, spacings, resistivities, error))
            return Fail(error);
        for (std::size_t i = 0; i < spacings.size(); ++i)
            std::printf("%s\n", common::CFormat("APPARENT %.4f %.4f", spacings[i], resistivities[i]).c_str());
        return 0;
    }
    if (!SchlumbergerApparentResistivities(layers, soundings, resistivities, error))
        return Fail(error);
    for (std::size_t i = 0; i < soundings.size(); ++i)
        std::printf("%s\n", common::CFormat("APPARENT %.4f %.4f %.4f", soundings[i].potential,
                                            soundings[i].current, resistivities[i])
                                .c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is looked for in every position and before any work, so it wins over an otherwise wrong
    // command line.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    auto owned = std::make_unique<platform::testing::RecordingUserInteraction>();
    // Taken before the pointer is moved away: the installed object stays at its address, and Fit
    // reads the recorded messages through this reference.
    platform::testing::RecordingUserInteraction& user = *owned;
    platform::InstallUserInteraction(std::move(owned));
    // fit without a file name falls through to the short usage, so Fit can rely on args[1].
    if (!args.empty() && args[0] == "fit" && args.size() >= 2)
        return Fit(args, user);
    if (!args.empty() && args[0] == "apparent")
        return Apparent(args);
    return Fail(kShortUsage, 2);
}
