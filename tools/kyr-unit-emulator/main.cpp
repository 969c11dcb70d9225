// kyr-unit-emulator: plays a KYR unit on a pseudo-terminal so that the program (or a terminal) can
// talk to it without hardware. Prints the terminal's path, then answers until interrupted;
// "kyr-unit-emulator --help" explains the options.
#include <array>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/kyr-unit-emulator/typedlines.h"
#include "tools/kyr-unit-emulator/unitemulator.h"

namespace {

// Turns the command line into the options and faults of an emulated unit, starts it and keeps it
// going until SIGINT or SIGTERM. main collects the values first and settles them after the loop,
// because model, serial number and scenario defaults depend on each other. The unit then answers
// its host by itself; the main loop only passes on changes: typed transfer lists through
// TakeTypedTransfers, and test-kit changes asked for by SIGUSR1 and SIGUSR2.
volatile std::sig_atomic_t g_quit = 0;
volatile std::sig_atomic_t g_removeLeads = 0;
volatile std::sig_atomic_t g_nextCtRange = 0;
// A signal can interrupt the program anywhere, even while a lock is held, so the handlers only set
// a volatile sig_atomic_t, which the language allows there. Calling the unit from a handler could
// hang on its mutex; the main loop does that work instead.
void OnSignal(int) {
    g_quit = 1;
}
void OnRemoveLeads(int) {
    g_removeLeads = 1;
}
void OnNextCtRange(int) {
    g_nextCtRange = 1;
}

/// A fault the unit can be told to have: its name on the command line, what it does, and how it
/// is set (`value` is the number after "=" for the faults that take one).
struct Fault {
    const char* name;
    bool takesNumber;
    const char* effect;
    // A plain function pointer, so the lambdas in the table must not capture anything. Faults that
    // take no number are called with 0 and ignore it.
    void (*set)(kyremu::UnitFaults& faults, int value);
};

// Both the --fault option and the help text are driven by this table, so a new entry is accepted
// and listed without further code. Each setter writes a field of its own, which lets several
// faults be combined; of the same fault given twice, the later number holds.
const Fault kFaults[] = {
    {"bad-check", false, "data blocks carry a wrong check word",
     [](kyremu::UnitFaults& f, int) { f.badCheckByte = true; }},
    {"short-block", false, "data blocks stop half-way through their data",
     [](kyremu::UnitFaults& f, int) { f.shortBlock = true; }},
    {"missing-block", false, "DOWNLOAD answers its two lines but sends no data block",
     [](kyremu::UnitFaults& f, int) { f.missingBlock = true; }},
    {"missing-prompt", false, "replies end without the prompt",
     [](kyremu::UnitFaults& f, int) { f.missingPrompt = true; }},
    {"missing-trailer", false, "the byte after the prompt (and after a block) is left out",
     [](kyremu::UnitFaults& f, int) { f.missingTrailingByte = true; }},
    {"silent", false, "nothing is answered at all: every command times out",
     [](kyremu::UnitFaults& f, int) { f.silent = true; }},
    {"lost-at-step", true, "from the Nth acquisition step (its Nth LOADSEQUENCE) on nothing is answered",
     [](kyremu::UnitFaults& f, int n) { f.lostAtStep = n; }},
    {"never-charged", false, "CHARGE STATUS answers NOT CHARGED forever",
     [](kyremu::UnitFaults& f, int) { f.neverCharged = true; }},
    {"reset-not-ok", false, "RESET answers ERROR instead of OK",
     [](kyremu::UnitFaults& f, int) { f.resetNotOk = true; }},
    {"reject-uploads", true, "the next N uploads are answered ERROR even when they are good",
     [](kyremu::UnitFaults& f, int n) { f.rejectUploads = n; }},
    {"slow-replies", true, "every answer leaves N milliseconds after its command line came in",
     [](kyremu::UnitFaults& f, int n) { f.replyDelay = std::chrono::milliseconds(n); }},
    {"other-serial", true, "the unit presents itself as serial N in its USB name, status and ID replies",
     [](kyremu::UnitFaults& f, int n) { f.otherSerialNumber = n; }},
};

void PrintHelp() {
    // The text is itself the printf format, so a percent sign added to it must be doubled.
    std::printf(
        "kyr-unit-emulator: plays a KYR unit on a pseudo-terminal, so that WinKYR (or any terminal\n"
        "program) can drive it without hardware. The first line printed is the terminal's path: enter\n"
        "it as the serial port of the program. The unit then answers until it is interrupted (Ctrl+C).\n"
        "\n"
        "usage: kyr-unit-emulator [--model M] [--serial N] [--baud RATE] [--current AMPS]\n"
        "                         [--noise COUNTS] [--stray HZ] [--transfer PROBE=OHMS,...]\n"
        "                         [--test-kit on] [--generator VOLTS]\n"
        "                         [--fault NAME]...\n"
        "\n"
        "The unit:\n"
        "  --model M          2001, 3001 or 4001; by default the model of the serial number\n"
        "  --serial N         serial number, 1 to 999: 1-35 are models 2001, 36-50 models 3001,\n"
        "                     51-96 models 4001; the calibration files shipped are for 17, 40 and\n"
        "                     60, and without --serial the unit is the shipped one of its model\n"
        "                     (17 without --model either)\n"
        "  --baud RATE        the rate the unit listens at when it starts (default 38400); it\n"
        "                     answers only a host at its rate, and BAUDRATE commands change it\n"
        "\n"
        "The grounding system it measures (transfer impedances of some tenths of an ohm):\n"
        "  --current AMPS     source current of the square-wave sequence (default 3; 1 with\n"
        "                     --transfer, as a soil survey's rods take)\n"
        "  --noise COUNTS     standard deviation of the white noise added to every sample, in A/D\n"
        "                     counts (default 0: none)\n"
        "  --stray HZ         stray sines of HZ that the inputs pick up whatever the source does\n"
        "                     (a scope view for the diagnostics window): voltage input k carries\n"
        "                     2 + k volts at 30 k degrees, the current input 0.5 A at -45 degrees,\n"
        "                     the CT input 0.25 A at 90 degrees (default: none)\n"
        "  --transfer PROBE=OHMS,...\n"
        "                     the transfer impedance (volts per ampere of source current) each named\n"
        "                     probe measures, probes 1Y 2Y 3Y 1B 2B 3B, e.g. for a soil survey\n"
        "                     --transfer 1Y=0.52,2Y=0.31,3Y=0.12,1B=-0.52,2B=-0.31,3B=-0.12;\n"
        "                     probes not named keep the default impedances; such a list typed\n"
        "                     while the emulator runs (and Enter) changes what the named probes\n"
        "                     measure from the next measurement on, e.g. for a line of another\n"
        "                     spacing\n"
        "\n"
        "The Testing & Calibration unit in place of the probes:\n"
        "  --test-kit on      known channel gain errors, input dividers, delays and CT ranges, so\n"
        "                     that every calibration procedure has a known answer; signal USR1\n"
        "                     removes the kit's probe leads (the last stage of a test-kit\n"
        "                     calibration), signal USR2 steps the external CT range 0 -> 1 -> 2\n"
        "  --generator VOLTS  a signal generator of VOLTS rms at 60 Hz on every voltage input,\n"
        "                     read through the kit's known channel gains (the voltage gain\n"
        "                     calibration expects 3); implies --test-kit on\n"
        "\n"
        "Faults to inject (--fault NAME, as often as needed):\n");
    for (const Fault& f : kFaults) {
        const std::string name = std::string(f.name) + (f.takesNumber ? "=N" : "");
        // The column of 18 has room for the longest entry, "reject-uploads=N" with 16 characters;
        // a longer name would push its text out of line.
        std::printf("  %-18s %s\n", name.c_str(), f.effect);
    }
    std::printf(
        "\n"
        "Example: a model 3001 with some noise that never sends its prompt:\n"
        "  kyr-unit-emulator --serial 40 --noise 2.5 --fault missing-prompt\n"
        "prints, for instance,\n"
        "  /dev/pts/7\n"
        "  KYR 3001, serial 040, listening at 38400 baud; USB description \"KYR 3001 SN:040\"\n");
}

// Returns the exit code for a wrong command line, so that main can write return Usage(...). Code 1
// is left for a unit that cannot start.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "kyr-unit-emulator: %s (see kyr-unit-emulator --help)\n", problem.c_str());
    return 2;
}

/// A transfer list typed while the unit runs: the probes it names measure its values from now on.
void TakeTypedTransfers(kyremu::UnitEmulator& unit, std::string_view line, std::array<double, 6>& ohms) {
    // Only blanks at the ends are dropped. A line of nothing else, such as a bare Enter, is passed
    // over without a message.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty())
        return;
    if (!kyremu::ParseTransferOhms(line, ohms)) {
        // A string_view need not end in a zero byte, so its length goes to printf with the
        // pointer. The unit is not told of a refused list.
        std::fprintf(stderr,
                     "kyr-unit-emulator: \"%.*s\" is no list of PROBE=OHMS (probes 1Y to 3B); the probes "
                     "measure what they did\n",
                     static_cast<int>(line.size()), line.data());
        return;
    }
    // Hands over all six values, in the order 1Y, 2Y, 3Y, 1B, 2B, 3B. Because the caller keeps
    // ohms from one line to the next, typing 1Y=0.5 and later 2Y=0.2 leaves both in force.
    unit.SetTransferOhms(ohms);
    std::printf("the probes now measure 1Y=%g,2Y=%g,3Y=%g,1B=%g,2B=%g,3B=%g ohms\n", ohms[0], ohms[1],
                ohms[2], ohms[3], ohms[4], ohms[5]);
    std::fflush(stdout);
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    // The whole text must be used up: "2.5x" stops at the x and is refused, and so are an empty
    // text, a leading blank and a number too large for T. from_chars does not depend on the
    // locale, so the decimal sign is a point everywhere.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    kyremu::UnitOptions options;
    int model = 0;
    // A negative noise or current means "not given": 0 is a valid choice for both and must stay
    // distinct from leaving the scenario's default alone.
    double noise = -1;
    double current = -1;
    double strayHz = 0;
    kyremu::UnitFaults faults;
    bool testKit = false;
    bool serialGiven = false;
    double generatorVolts = 0;
    std::string transfer;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        }
        // Every option except help takes a value, so it is fetched before the option's name is
        // looked at. An unknown option in last place is therefore reported as needing a value.
        if (i + 1 >= argc)
            return Usage(arg + " needs a value");
        const std::string value = argv[++i];
        const std::string bad = "\"" + value + "\" is no value for " + arg;
        if (arg == "--model") {
            if (!ParseNumber(value, model) || (model != 2001 && model != 3001 && model != 4001))
                return Usage("the model must be 2001, 3001 or 4001");
        } else if (arg == "--serial") {
            if (!ParseNumber(value, options.serialNumber) || options.serialNumber < 1 ||
                options.serialNumber > 999)
                return Usage("the serial number must be 1 to 999");
            serialGiven = true;
        } else if (arg == "--baud") {
            if (!ParseNumber(value, options.initialBaud) || options.initialBaud <= 0)
                return Usage(bad);
        } else if (arg == "--noise") {
            if (!ParseNumber(value, noise) || noise < 0)
                return Usage(bad);
        } else if (arg == "--current") {
            if (!ParseNumber(value, current) || current < 0)
                return Usage(bad);
        } else if (arg == "--stray") {
            if (!ParseNumber(value, strayHz) || strayHz <= 0)
                return Usage(bad);
        } else if (arg == "--transfer") {
            transfer = value;
            // Parsed into a throwaway array just to refuse a wrong list early. The real parse has
            // to wait until the model, and with it the default impedances, is known.
            std::array<double, 6> check{};
            if (!kyremu::ParseTransferOhms(value, check))
                return Usage("\"" + value + "\" is no list of PROBE=OHMS for --transfer (probes 1Y to 3B)");
        } else if (arg == "--test-kit") {
            if (value != "on" && value != "off")
                return Usage(bad);
            testKit = value == "on";
        } else if (arg == "--generator") {
            if (!ParseNumber(value, generatorVolts) || generatorVolts <= 0)
                return Usage(bad);
            testKit = true;
        } else if (arg == "--fault") {
            const std::size_t equals = value.find('=');
            // For "lost-at-step=3" the name ends at index 12 and the number is the text after it.
            // Without an equals sign find gives npos, and substr then returns the whole value.
            const std::string name = value.substr(0, equals);
            const Fault* fault = nullptr;
            for (const Fault& f : kFaults) {
                if (name == f.name)
                    fault = &f;
            }
            if (fault == nullptr)
                return Usage("no fault is named \"" + name + "\"");
            int number = 0;
            // The equals sign must be there exactly when the fault takes a number, so "silent=1"
            // and a bare "slow-replies" are both refused. 0 is accepted; lost-at-step=0 and
            // other-serial=0, for example, leave the unit as it is.
            if (fault->takesNumber != (equals != std::string::npos) ||
                (fault->takesNumber &&
                 (!ParseNumber(std::string_view(value).substr(equals + 1), number) || number < 0)))
                return Usage(fault->takesNumber ? name + " is given as " + name + "=N"
                                                : name + " takes no value");
            fault->set(faults, number);
        } else {
            return Usage("unknown option " + arg);
        }
    }
    // A model alone plays the unit whose calibration files ship, so that the program finds them.
    if (model != 0 && !serialGiven)
        options.serialNumber = kyremu::ShippedSerialOfModel(model);
    // With --serial alone the model follows from the number, so 40 gives a 3001. When both are
    // given neither is adjusted to the other, which is how a serial number outside the known
    // ranges can be used.
    if (model == 0)
        model = kyremu::ModelOfSerial(options.serialNumber);
    // Still 0 for a number such as 200, which lies in no model's range; nothing below could choose
    // defaults for it.
    if (model == 0)
        return Usage("serial number " + std::to_string(options.serialNumber) +
                     " belongs to no model: give --model");
    options.model = model;
    // The defaults come first and the options are laid over them. Assigned any later, this would
    // wipe out the values set below.
    options.scenario = kyremu::DefaultScenario(model);
    if (noise >= 0)
        options.scenario.noiseCounts = noise;
    // An explicit current wins over the one that goes with --transfer, wherever the two stood on
    // the command line.
    if (current >= 0)
        options.scenario.currentAmps = current;
    else if (!transfer.empty())
        options.scenario.currentAmps = kyremu::kSoilSurveyCurrentAmps;
    // Probes the list leaves out keep the model's defaults.
    kyremu::ParseTransferOhms(transfer, options.scenario.transferOhms);
    if (strayHz > 0)
        options.scenario.stray = kyremu::StrayPickup(model, strayHz);
    if (testKit)
        options.scenario.testKit = kyremu::DefaultTestKit(model, options.serialNumber);
    // Set after the kit has been chosen, since assigning DefaultTestKit replaces the whole
    // fixture. It is 0, no generator, when the option was not given.
    options.scenario.testKit.generatorVoltsRms = generatorVolts;

    auto unit = kyremu::UnitEmulator::Start(options);
    if (!unit) {
        std::fprintf(stderr, "kyr-unit-emulator: no pseudo-terminal available\n");
        return 1;
    }
    // The unit is already running here, but its path has not been printed yet, so a host that
    // waits for the path meets the faults from its first command on.
    unit->SetFaults(faults);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("%s\n", unit->Path().c_str());
    std::printf("KYR %d, serial %03d, listening at %d baud; USB description \"%s\"\n", model,
                options.serialNumber, options.initialBaud, unit->UsbDescription().c_str());
    // Into a pipe, standard output is buffered in blocks; without the flush a script waiting for
    // the path would get nothing while the emulator runs.
    std::fflush(stdout);
    std::signal(SIGUSR1, OnRemoveLeads);
    std::signal(SIGUSR2, OnNextCtRange);
    // The running state of the six impedances: it starts from the scenario's values, and each
    // typed list changes the probes it names.
    std::array<double, 6> transferOhms = options.scenario.transferOhms;
    kyremu::TypedLines typed;
    while (!g_quit) {
        // Waits at most about 100 ms, which bounds how long a signal's flag goes unnoticed. Wait
        // also sleeps when input has ended or may not be read, so the loop does not spin.
        for (const std::string& line : typed.Wait(100))
            TakeTypedTransfers(*unit, line, transferOhms);
        if (g_removeLeads || g_nextCtRange) {
            // TestKit returns a copy, so the change takes effect only through SetTestKit below.
            // Both flags are handled on one copy and written back together.
            kyremu::TestKitFixture kit = unit->TestKit();
            if (g_removeLeads)
                kit.probesConnected = false;
            if (g_nextCtRange)
                kit.ctRange = (kit.ctRange + 1) % 3;
            g_removeLeads = 0;
            g_nextCtRange = 0;
            unit->SetTestKit(kit);
        }
    }
    // Leaving main destroys the unit, whose destructor stops and joins its thread.
    return 0;
}
