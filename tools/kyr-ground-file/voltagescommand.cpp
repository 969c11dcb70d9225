// The voltages command: the earth surface over an area of a solved grounding system that carries a
// fault current, its largest touch and step voltages, and the touch-voltage map as a plot frame
// draws it.

#include "tools/kyr-ground-file/voltagescommand.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <memory>

#include "common/cformat.h"
#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "solver/voltagegrid.h"
#include "tools/kyr-ground-file/touchmap.h"

namespace {

// The whole text has to be a number: an end still at the start means nothing was read, and a
// character left over, as in "12m", fails as well. value is written even when the result is false,
// so callers use it only after true.
bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = common::StrtodC(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// Cuts the text at its first three commas and lets the fourth item run to the end, so a fifth
// number leaves a comma in that item and ParseNumber refuses it. On false, area may already hold
// the items before the bad one.
bool ParseArea(const std::string& text, double area[4]) {
    std::size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        const std::size_t comma = k < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !ParseNumber(text.substr(start, comma - start), area[k]))
            return false;
        // After "1,2," start equals text.size(), where substr still gives an empty item, which
        // ParseNumber refuses. It passes the end only after the fourth item, when the loop is
        // over.
        start = comma + 1;
    }
    // Any two opposite corners will do, since RunVoltagesCommand sorts them; an equal x or y would
    // leave no area.
    return area[0] != area[2] && area[1] != area[3];
}

}  // namespace

bool ParseFaultCurrent(const std::string& text, double& amperes) {
    return ParseNumber(text, amperes) && amperes > 0.0;
}

// Walks name and value pairs from args[2] on. A repeated option replaces the earlier value, and
// options may be partly filled when the result is false.
bool ParseVoltagesOptions(const std::vector<std::string>& args, VoltagesOptions& options,
                          std::string& problem) {
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name != "--fault-current" && name != "--area" && name != "--spacing" &&
            name != "--step-distance" && name != "--map") {
            problem = "unknown option " + name;
            return false;
        }
        // Tested before ++i reads the value. The value is taken whatever it looks like, so "--map
        // --area" names a map "--area".
        if (i + 1 >= args.size()) {
            problem = name + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        bool good = true;
        if (name == "--fault-current") {
            good = ParseFaultCurrent(value, options.faultCurrent);
        } else if (name == "--area") {
            good = ParseArea(value, options.area);
            options.hasArea = good;
        } else if (name == "--spacing") {
            good = ParseNumber(value, options.spacing) && options.spacing > 0.0;
        } else if (name == "--step-distance") {
            good = ParseNumber(value, options.stepDistance) && options.stepDistance > 0.0;
        } else {
            options.map = value;
        }
        if (!good) {
            problem = BadOptionValueText(name, value);
            return false;
        }
    }
    // A given current has already passed ParseFaultCurrent, so only the default of 0 is caught
    // here.
    if (!(options.faultCurrent > 0.0)) {
        problem = "--fault-current AMPERES is missing";
        return false;
    }
    return true;
}

namespace {

/// The plan box of the buried conductors; false when there are none.
bool BuriedExtent(const GroundSolution& solution, double area[4]) {
    // The box starts inside out, from +infinity down to -infinity, so the first end point sets all
    // four sides.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const CCondSeg& segment : solution.segments) {
        if (segment.iPlacement != CCondSeg::kBuried)
            continue;
        for (const Point3D& p : {segment.ptEnd1, segment.ptEnd2}) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    // Fails for an untouched box and also for a flat one: a single conductor from (0,0) to (10,0)
    // has y0 = y1 = 0, and a lone vertical rod has neither width nor height.
    if (!(x1 > x0) || !(y1 > y0))
        return false;
    area[0] = x0;
    area[1] = y0;
    area[2] = x1;
    area[3] = y1;
    return true;
}

/// Computes a grid on a worker while this thread waits; once the command has run for a second it
/// reports the rows done on standard error about every second ("PROGRESS touch 120 of 401 rows"),
/// and the last row of a grid it reported on.
std::optional<VoltageGrid> ComputeReportingRows(const GroundSolution& solution,
                                                const VoltageGridRequest& request, const char* quantity,
                                                std::chrono::steady_clock::time_point start,
                                                std::string& failure) {
    using namespace std::chrono_literals;
    // The total for the progress lines is worked out from the spans and the spacing, as the grid
    // itself is not there until the worker ends.
    const int rows = SizeVoltageGridBySpacing(std::fabs(request.x2 - request.x1),
                                              std::fabs(request.y2 - request.y1), request.spacing)
                         .nx;
    // Shared with the worker, hence atomic. It is declared before grid, whose destructor waits for
    // the task, so the worker cannot outlive it. failure is not atomic and may be read only once
    // the worker is done.
    std::atomic<int> done{0};
    auto grid = std::async(std::launch::async,
                           [&] { return ComputeVoltageGrid(solution, request, nullptr, &failure, &done); });
    const auto report = [&] {
        std::fprintf(stderr, "PROGRESS %s %d of %d rows\n", quantity, done.load(), rows);
    };
    bool reported = false;
    // start is the whole command's, not this grid's. If the touch grid took 3 s, start + 1s is
    // already past for the step grid, and its first line comes at once unless it is ready.
    auto next = std::max(start + 1s, std::chrono::steady_clock::now());
    while (grid.wait_until(next) == std::future_status::timeout) {
        report();
        reported = true;
        next = std::chrono::steady_clock::now() + 1s;
    }
    // The count is read again after the worker has ended; a grid that finished before the first
    // report stays silent.
    if (reported)
        report();
    // Hands over the worker's result, and rethrows here an exception thrown there.
    return grid.get();
}

}  // namespace

std::string BadOptionValueText(const std::string& option, const std::string& value) {
    // An option outside these four, such as --map, gets no hint.
    const char* wanted = option == "--area"            ? " (X0,Y0,X1,Y1 in metres, a rectangle with an area)"
                         : option == "--fault-current" ? " (amperes above 0)"
                         : option == "--spacing" || option == "--step-distance" ? " (metres above 0)"
                                                                                : "";
    return "\"" + value + "\" is no value for " + option + wanted;
}

int RunVoltagesCommand(int argc, char** argv, const GroundSolution& solution,
                       const VoltagesOptions& options) {
    // A copy, because BuriedExtent fills in the area when none was given.
    VoltagesOptions area = options;
    // Ohms times amperes: 0.5 ohm at 1000 A gives a rise of 500 V, which is also the touch
    // voltage's reference below.
    const double gpr = solution.resistance * options.faultCurrent;
    if (!area.hasArea && !BuriedExtent(solution, area.area)) {
        std::printf("ERROR the grounding system has no plan extent: give --area\n");
        return 1;
    }
    VoltageGridRequest request;
    // Corners in any order become lower left and upper right: 10,5,0,0 is computed as 0,0 to 10,5.
    request.x1 = std::min(area.area[0], area.area[2]);
    request.y1 = std::min(area.area[1], area.area[3]);
    request.x2 = std::max(area.area[0], area.area[2]);
    request.y2 = std::max(area.area[1], area.area[3]);
    request.spacing = options.spacing;
    request.quantity = kTouchVoltage;
    request.touchReference = gpr;
    std::string failure;
    const auto start = std::chrono::steady_clock::now();
    const auto touch = ComputeReportingRows(solution, request, "touch", start, failure);
    // The step voltage a plot frame maps, over the same step distance.
    request.quantity = kStepVoltage;
    request.stepMethod = kFrameStepMethod;
    request.stepDistance = options.stepDistance;
    // Skipped when the touch grid failed, so failure keeps that grid's message. The same request
    // is used again, so both maxima come from one area and spacing.
    const auto step = touch ? ComputeReportingRows(solution, request, "step", start, failure) : std::nullopt;
    if (!touch || !step) {
        std::printf("ERROR %s\n", failure.empty() ? "the voltages could not be computed" : failure.c_str());
        return 1;
    }
    // A conductor without a size (a diameter of 0 at the surface) gives an infinite potential;
    // no such number is printed as a result.
    if (!std::isfinite(gpr) || !std::isfinite(touch->vmax) || !std::isfinite(step->vmax)) {
        std::printf("%s\n",
                    common::CFormat("ERROR the voltages are not finite (GPR %g, touch %g, step %g): check "
                                    "the conductors' sizes and the soil",
                                    gpr, touch->vmax, step->vmax)
                        .c_str());
        return 1;
    }
    // All three numbers were checked before the first is printed, so an ERROR line for a value
    // that is not finite never follows a result.
    std::printf("%s\n", common::CFormat("GPR %.6g", gpr).c_str());
    std::printf("%s\n", common::CFormat("MAX_TOUCH %.6g AT %.3f %.3f", touch->vmax, touch->XAt(touch->imax),
                                        touch->YAt(touch->jmax))
                            .c_str());
    std::printf("%s\n", common::CFormat("MAX_STEP %.6g AT %.3f %.3f", step->vmax, step->XAt(step->imax),
                                        step->YAt(step->jmax))
                            .c_str());
    // Drawn after the result lines, which therefore stand even when the map cannot be written and
    // the status is 1.
    if (!options.map.empty() && !DrawTouchMap(argc, argv, solution, *touch, *step, options.map)) {
        std::printf("ERROR cannot write %s\n", options.map.c_str());
        return 1;
    }
    return 0;
}
