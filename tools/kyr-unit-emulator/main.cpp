// kyr-unit-emulator: plays a KYR unit on a pseudo-terminal so that the program (or a terminal) can
// talk to it without hardware. Prints the terminal's path, then answers until interrupted.
//
//   kyr-unit-emulator [--model 2001|3001|4001] [--serial N] [--baud RATE] [--noise COUNTS]
//                     [--current AMPS] [--test-kit on] [--fault NAME]...
//   --test-kit on: the Testing & Calibration unit replaces the probes; SIGUSR1 removes its probe
//   leads (the last stage of a test-kit calibration), SIGUSR2 steps the external CT range 0 -> 1 -> 2.
//   faults: bad-check, short-block, missing-block, missing-prompt, missing-trailer, silent,
//           never-charged, reset-not-ok, other-serial=N
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/kyr-unit-emulator/unitemulator.h"

namespace {

volatile std::sig_atomic_t g_quit = 0;
volatile std::sig_atomic_t g_removeLeads = 0;
volatile std::sig_atomic_t g_nextCtRange = 0;
void OnSignal(int) {
    g_quit = 1;
}
void OnRemoveLeads(int) {
    g_removeLeads = 1;
}
void OnNextCtRange(int) {
    g_nextCtRange = 1;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: kyr-unit-emulator [--model 2001|3001|4001] [--serial N] [--baud RATE] [--noise COUNTS]\n"
        "                         [--current AMPS] [--test-kit on] [--fault "
        "bad-check|short-block|missing-block|\n"
        "                          missing-prompt|missing-trailer|silent|never-charged|reset-not-ok|\n"
        "                          other-serial=N]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kyremu::UnitOptions options;
    int model = 0;
    double noise = -1;
    double current = -1;
    kyremu::UnitFaults faults;
    bool testKit = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (arg == "--model") {
            model = std::atoi(value);
        } else if (arg == "--serial") {
            options.serialNumber = std::atoi(value);
        } else if (arg == "--baud") {
            options.initialBaud = std::atoi(value);
        } else if (arg == "--noise") {
            noise = std::atof(value);
        } else if (arg == "--current") {
            current = std::atof(value);
        } else if (arg == "--test-kit") {
            testKit = std::strcmp(value, "on") == 0;
        } else if (arg == "--fault") {
            const std::string f = value;
            if (f == "bad-check")
                faults.badCheckByte = true;
            else if (f == "short-block")
                faults.shortBlock = true;
            else if (f == "missing-block")
                faults.missingBlock = true;
            else if (f == "missing-prompt")
                faults.missingPrompt = true;
            else if (f == "missing-trailer")
                faults.missingTrailingByte = true;
            else if (f == "silent")
                faults.silent = true;
            else if (f == "never-charged")
                faults.neverCharged = true;
            else if (f == "reset-not-ok")
                faults.resetNotOk = true;
            else if (f.rfind("other-serial=", 0) == 0)
                faults.otherSerialNumber = std::atoi(f.c_str() + 13);
            else
                return Usage();
        } else {
            return Usage();
        }
    }
    if (model == 0)
        model = kyremu::ModelOfSerial(options.serialNumber);
    if (model != 2001 && model != 3001 && model != 4001) {
        std::fprintf(stderr, "model must be 2001, 3001 or 4001\n");
        return 2;
    }
    options.model = model;
    options.scenario = kyremu::DefaultScenario(model);
    if (noise >= 0)
        options.scenario.noiseCounts = noise;
    if (current >= 0)
        options.scenario.currentAmps = current;
    if (testKit)
        options.scenario.testKit = kyremu::DefaultTestKit(model, options.serialNumber);

    auto unit = kyremu::UnitEmulator::Start(options);
    if (!unit) {
        std::fprintf(stderr, "no pseudo-terminal available\n");
        return 1;
    }
    unit->SetFaults(faults);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("%s\n", unit->Path().c_str());
    std::printf("KYR %d, serial %03d, listening at %d baud; USB description \"%s\"\n", model,
                options.serialNumber, options.initialBaud, unit->UsbDescription().c_str());
    std::fflush(stdout);
    std::signal(SIGUSR1, OnRemoveLeads);
    std::signal(SIGUSR2, OnNextCtRange);
    while (!g_quit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (g_removeLeads || g_nextCtRange) {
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
    return 0;
}
