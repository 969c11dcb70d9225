// kyr-ground-file: reads a ground-system file and reports what it holds, or exports it as a DXF
// drawing. For support and for tests; its output lines are stable (see Usage).

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "ground/cdxfio.h"
#include "ground/m139data.h"
#include "library/clbe.h"
#include "platform/api/services.h"
#include "platform/testing/recordinguserinteraction.h"
#include "solver/groundsolve.h"
#include "solver/m139slvr.h"
#include "tools/kyr-ground-file/drawcommand.h"
#include "tools/kyr-ground-file/voltagescommand.h"
#include "tools/toolsupport/commandline.h"

namespace {

// The result lines described here are spelled out again in the printf formats of the commands, so
// a change to one needs the same change in the other. The %.6g in the text is literal: Run writes
// it with fputs, not as a format.
constexpr char kUsage[] = R"(Usage:
  kyr-ground-file check FILE
  kyr-ground-file dxf FILE OUT.dxf [--3d] [--units metres|feet|inches]
  kyr-ground-file solve FILE [--fault-current AMPERES]
  kyr-ground-file draw FILE OUT.png|OUT.svg|OUT.pdf [--view plan|front|side|perspective]
                  [--width PIXELS] [--units metres|feet]
  kyr-ground-file draw FILE OUT.png --view 3d [--width PIXELS]
  kyr-ground-file voltages FILE --fault-current AMPERES [--area X0,Y0,X1,Y1] [--spacing M]
                  [--step-distance M] [--map OUT.png]
  kyr-ground-file --help

check reads a ground-system file (either layout) and prints, one item a line:
  ELEMENTS <count>                 elements read
  ELEMENT <code> <count>           per element code, in code order
  KEPT_RECORDS <count>             element records kept as read (code without a class, or
                                   values that do not fit the class); written back unchanged
  SOIL_MODEL_TYPE <type>
  SOIL_LAYERS <count>
  SOIL_LAYER <n> <resistivity ohm-m> <thickness m> <permittivity>   top layer first, n from 1
  WENNER_ROWS <count>, SCHLUMBERGER_ROWS <count>, DRIVEN_ROD_ROWS <count>
  SEGMENTED <0|1>, SOLVED <0|1>    the solver's sections read with the file
  WARNING <text>                   every record the reader kept or mended, every value it could
                                   not take as written (what it took instead) or did not take
dxf reads the file and writes its DXF drawing (2-D in metres unless told), then prints
  EXPORTED <OUT.dxf>
solve reads the file with its soil, segments the grounding system anew and solves it with the
file's options (ground model A), then prints
  SEGMENTS <count>                 segments of the segmentation
  GROUND_RESISTANCE <ohms>         resistance to remote earth with all groups tied (%.6g)
  GPR <volts>                      ground potential rise, only with --fault-current (%.6g)
  TIME <seconds>                   segmentation and solution, wall clock
  warnings the solution was accepted with go to standard error.
draw reads the file and draws it as the editor's view shows it, fitted, with drawing frame, title
box and scale bar (plan view, 1024 pixels wide and in metres unless told; 3 : 4 high; a PDF is one
printed Letter page of that window); with --view 3d it renders the model off screen as the 3-D view
shows it, with that view's default camera and light (PNG only), then prints
  DRAWN <elements> <width> <height>
  what it could not show (a picture it cannot read) goes to standard error as WARNING lines.
voltages solves the file as solve does, lets the fault current flow with every group tied, and
evaluates the earth surface over the area (metres in the file's frame; the buried conductors' plan
extent unless told) on points SPACING apart (0.5 m unless told), then prints
  GPR <volts>                      ground potential rise (%.6g)
  MAX_TOUCH <volts> AT <x> <y>     largest GPR minus surface potential at a point of the area
  MAX_STEP <volts> AT <x> <y>      largest step voltage of the area as a plot frame maps it: the
                                   larger difference across the point over the step distance
                                   (--step-distance, 1 m unless told), along x and y or along
                                   the diagonals
  --map draws the touch-voltage map (contours, legend, the maximum's cross) as a plot frame does.
On a read, export, drawing or solution error each command prints ERROR <message> for every message and exit with 1.
)";

// Turns the recorded messages into ERROR lines and returns the exit status, so that callers can
// return its result directly. An empty recorder still yields one line, so a failure is never
// silent.
int Fail(const platform::testing::RecordingUserInteraction& user) {
    if (user.Messages().empty())
        std::printf("ERROR the command failed without a message\n");
    for (const auto& message : user.Messages()) {
        std::string text = message.text;
        // Each carriage return and line feed becomes a space, which holds a message to one output
        // line; "a\r\nb" comes out with two spaces between a and b.
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        std::printf("ERROR %s\n", text.c_str());
    }
    return 1;
}

// Works on its own copy, taken by value, so the recorded message or warning stays as it was.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

/// What a file must carry for solve and voltages that this one lacks, or null. The soil layers
/// that check lists for a file without soil are the program's defaults, which no solution takes.
const char* WhatSolvingLacks(const M139Data& model) {
    // Elements are tested before soil, so a file that lacks both is reported for its elements
    // only. PrintCheck prints the text as a warning, while Run makes it an error for solve and
    // voltages.
    if (!model.HasGroundData())
        return "the file has no element records: solve and voltages need the grounding system's elements";
    if (!model.HasSoilData())
        return "the file has no soil (SOIL_MODEL, MULTILAYER_SOIL_LAYER or soil measurements): the soil "
               "layers "
               "listed are the defaults, and solve and voltages need the file's own";
    return nullptr;
}

void PrintCheck(const M139Data& model, const M139Slvr& solver) {
    // The map keeps its keys sorted, which gives the code order the usage text promises. A code
    // met for the first time starts at 0 and is raised to 1.
    std::map<std::string, int> counts;
    for (const Electrode* element : model.Elements())
        ++counts[element->sCode];
    std::printf("ELEMENTS %d\n", model.GetElementCount());
    for (const auto& [code, count] : counts)
        std::printf("ELEMENT %s %d\n", code.c_str(), count);
    std::printf("KEPT_RECORDS %d\n", static_cast<int>(model.vKeptRecords.size()));
    std::printf("SOIL_MODEL_TYPE %d\n", model.iSoilModelType);
    std::printf("SOIL_LAYERS %d\n", static_cast<int>(model.vSoilLayers.size()));
    // Raised before each use, so the first layer is number 1. A layer of 100 ohm-m, 2.5 m and
    // permittivity 1 prints as "SOIL_LAYER 1 100.0000 2.5000 1.0000".
    int n = 0;
    for (const SoilLayer& layer : model.vSoilLayers)
        std::printf("%s\n", common::CFormat("SOIL_LAYER %d %.4f %.4f %.4f", ++n, layer.dResistivity,
                                            layer.dThickness, layer.dPermittivity)
                                .c_str());
    std::printf("WENNER_ROWS %d\n", model.wenner.nRows);
    std::printf("SCHLUMBERGER_ROWS %d\n", model.schlumberger.nRows);
    std::printf("DRIVEN_ROD_ROWS %d\n", model.drivenRod.nRows);
    std::printf("SEGMENTED %d\n", solver.IsSegmented());
    std::printf("SOLVED %d\n", solver.IsSolved());
    for (const std::string& warning : model.GetReadWarnings())
        std::printf("WARNING %s\n", OneLine(warning).c_str());
    // A lack is only a warning here: check still ends with status 0, because the file itself was
    // read.
    if (const char* lack = WhatSolvingLacks(model))
        std::printf("WARNING %s\n", lack);
}

/// Segments and solves the model read, tied at the fault current's rise when one is given; null
/// after printing why (the solver's messages or an ERROR line).
std::shared_ptr<const GroundSolution> SolveModel(M139Data& model,
                                                 const platform::testing::RecordingUserInteraction& user,
                                                 double faultCurrent) {
    GroundSolveRequest request;
    request.faultCurrent = faultCurrent;
    request.modelRevision = model.Revision();
    // A failed solution explains itself in one of two ways: through this text, or, when it stays
    // empty, through messages in the recorder. Just one of the two branches below prints, so the
    // caller has only to return 1.
    std::string failure;
    auto solution = SolveGroundSystem(model, request, g_bStopRequested, failure);
    if (!solution && failure.empty())
        Fail(user);
    else if (!solution)
        std::printf("ERROR %s\n", failure.c_str());
    return solution;
}

/// Prints the solve lines of a solution found in `seconds`; 1 (with an ERROR line) when its
/// resistance or rise is not finite.
int PrintSolve(const GroundSolution& solution, const platform::testing::RecordingUserInteraction& user,
               double faultCurrent, double seconds) {
    // The product is tested as well because a finite resistance can still overflow with a very
    // large current: 1e10 ohms times 1e300 A is infinite. Without a fault current the product of a
    // finite resistance is 0 and passes.
    if (!std::isfinite(solution.resistance) || !std::isfinite(solution.resistance * faultCurrent)) {
        std::printf("%s\n",
                    common::CFormat("ERROR the solution gives a ground resistance of %g ohms: check the "
                                    "conductors' sizes and the soil",
                                    solution.resistance)
                        .c_str());
        return 1;
    }
    std::printf("SEGMENTS %d\n", solution.segments.Count());
    std::printf("%s\n", common::CFormat("GROUND_RESISTANCE %.6g", solution.resistance).c_str());
    // A fault current of 0 means none was given, and the GPR line is left out. With 0.5 ohms and
    // 1000 A it reads "GPR 500".
    if (faultCurrent > 0.0)
        std::printf("%s\n", common::CFormat("GPR %.6g", solution.resistance * faultCurrent).c_str());
    std::printf("%s\n", common::CFormat("TIME %.3f", seconds).c_str());
    // Goes to standard error so that standard output holds only the documented lines. The recorder
    // was cleared before solving, so these messages come from the solution.
    for (const auto& message : user.Messages())
        std::fprintf(stderr, "WARNING %s\n", OneLine(message.text).c_str());
    return 0;
}

/// A mistake on the command line that can be named: one line on standard error, exit status 2.
int UsageProblem(const std::string& problem) {
    std::fprintf(stderr, "kyr-ground-file: %s (see kyr-ground-file --help)\n", problem.c_str());
    return 2;
}

/// Sets the DXF export's dimensions and units from the dxf command's options after OUT.dxf; when
/// they are not well formed, `problem` names in one line the option or value at fault.
bool ParseDxfOptions(const std::vector<std::string>& args, std::string& problem) {
    for (std::size_t i = 3; i < args.size(); ++i) {
        // Handled before TakeOptionValue because --3d takes no value; the argument after it is
        // read as the next option.
        if (args[i] == "--3d") {
            iDxfDimensions = 1;
            continue;
        }
        std::string units;
        if (!toolsupport::TakeOptionValue(args, i, {"--units"}, units, problem))
            return false;
        // Maps feet to 1, inches to 2 and metres to 0; any other word gives -1 and is refused at
        // once. When --units is repeated, the last one wins.
        iDxfUnits = units == "feet" ? 1 : units == "inches" ? 2 : units == "metres" ? 0 : -1;
        if (iDxfUnits < 0) {
            problem = toolsupport::BadValueText("--units", units, "metres, feet or inches");
            return false;
        }
    }
    return true;
}

// Carries out one command in two stages. The whole command line is checked first, and mistakes in
// it end with status 2 before any service is installed or file opened. Then the model is read and
// the chosen command runs on it, where failures end with status 1.
int Run(int argc, char** argv) {
    // Leaves out the program name, so args[0] is the command, args[1] is FILE and args[2] is OUT
    // or the first option.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // --help anywhere, after a command too ("voltages --help"), asks for the usage.
    if (toolsupport::AsksForHelp(argc, argv))
        return toolsupport::ShowUsage(kUsage);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // At most one flag can be true, as each compares the same word with a different command. The
    // size tests also guarantee the args[1] and args[2] used later. A known command with too few
    // arguments leaves all five false and ends at the usage text below.
    const bool check = args[0] == "check" && args.size() == 2;
    const bool dxf = args[0] == "dxf" && args.size() >= 3;
    const bool solve = args[0] == "solve" && args.size() >= 2;
    const bool draw = args[0] == "draw" && args.size() >= 3;
    const bool voltages = args[0] == "voltages" && args.size() >= 2;
    VoltagesOptions voltagesOptions;
    double faultCurrent = 0.0;
    if (solve && args.size() > 2) {
        // The two size tests tell the mistakes apart: three arguments mean that the option has no
        // value, and five or more that something follows the value.
        if (args[2] != "--fault-current" || args.size() > 4)
            return UsageProblem("solve takes FILE and --fault-current AMPERES only");
        if (args.size() < 4)
            return UsageProblem("--fault-current needs a value");
        if (!ParseFaultCurrent(args[3], faultCurrent))
            return UsageProblem(BadOptionValueText(args[2], args[3]));
    }
    // The flag is tested before the parser is called, so each option parser sees only its own
    // command's arguments.
    if (std::string problem; voltages && !ParseVoltagesOptions(args, voltagesOptions, problem))
        return UsageProblem(problem);
    // From here on solve and voltages share one variable for the current that SolveModel gets.
    if (voltages)
        faultCurrent = voltagesOptions.faultCurrent;
    DrawOptions drawOptions;
    if (std::string problem; draw && !ParseDrawOptions(args, drawOptions, problem))
        return UsageProblem(problem);
    if (std::string problem; dxf && !ParseDxfOptions(args, problem))
        return UsageProblem(problem);
    if (!check && !dxf && !solve && !draw && !voltages) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    auto owned = std::make_unique<platform::testing::RecordingUserInteraction>();
    // The reference is taken before ownership moves to the platform. It stays usable because Run
    // installs no other user interaction.
    platform::testing::RecordingUserInteraction& user = *owned;
    platform::InstallUserInteraction(std::move(owned));
    InitAppDefaults();
    InitGroundElements();

    // Declared before the model so that it is destroyed after it: the model holds a pointer to the
    // solver from AttachSolver on.
    M139Slvr solver;
    M139Data model;
    model.AttachSolver(&solver);
    if (!model.ReadGroundSystemFile(args[1]))
        return Fail(user);
    if (check) {
        PrintCheck(model, solver);
        return 0;
    }
    if (draw) {
        // Drops the messages from reading the file, so that the warnings printed below belong to
        // the drawing alone. They do not change the exit status.
        user.Clear();
        const int result = RunDrawCommand(argc, argv, model, solver, drawOptions);
        // What the drawing could not show (a picture it cannot read) is told as the program's
        // message boxes would tell it.
        for (const auto& message : user.Messages())
            std::fprintf(stderr, "WARNING %s\n", OneLine(message.text).c_str());
        return result;
    }
    // Applies to these two commands only; check, draw and dxf also work on a file without soil. It
    // has to follow the reading, as it looks at what the model then holds.
    if ((solve || voltages) && WhatSolvingLacks(model)) {
        std::printf("ERROR %s\n", WhatSolvingLacks(model));
        return 1;
    }
    if (solve) {
        // The segmentation looks the conductors up in the installation's data library.
        g_Lbe.Initialize();
        // SolveModel prints the recorder's content as errors and PrintSolve as warnings, so
        // messages from reading the file or loading the library must be gone by now.
        user.Clear();
        // Started after the library is loaded, so TIME leaves that out. The end is taken while the
        // arguments of PrintSolve are evaluated, before it prints anything.
        const auto start = std::chrono::steady_clock::now();
        const auto solution = SolveModel(model, user, faultCurrent);
        if (!solution)
            return 1;
        return PrintSolve(*solution, user, faultCurrent,
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (voltages) {
        g_Lbe.Initialize();
        user.Clear();
        const auto solution = SolveModel(model, user, faultCurrent);
        // For a null solution SolveModel has already printed the reason, so only the status is
        // left to return.
        return solution ? RunVoltagesCommand(argc, argv, *solution, voltagesOptions) : 1;
    }

    // Only dxf gets this far, since the other four commands have returned. Clearing keeps messages
    // from the reading out of what Fail prints for the export.
    user.Clear();
    if (!g_DxfIo.ExportDxf(nullptr, model, args[2]))
        return Fail(user);
    std::printf("EXPORTED %s\n", args[2].c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // An exception caught here unwinds the stack, so that every writer removes its temporary.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        // Uses the same ERROR form and status as the failures reported in Run. Only exceptions
        // derived from std::exception are caught here.
        std::printf("ERROR %s\n", error.what());
        return 1;
    }
}
