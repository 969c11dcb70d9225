// The voltages command: the earth surface over an area of a solved grounding system that carries a
// fault current, its largest touch and step voltages, and the touch-voltage map as a plot frame
// draws it.

#include "tools/kyr-ground-file/voltagescommand.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "common/cformat.h"
#include "elements/equipotentialplot.h"
#include "platform/api/image.h"
#include "platform/api/services.h"
#include "platform/impl/qtimagecodec.h"
#include "platform/impl/qtpictures.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/voltagegrid.h"

namespace {

struct Options {
    double faultCurrent = 0.0;
    bool hasArea = false;
    double area[4] = {0, 0, 0, 0};
    double spacing = 0.5;
    std::string map;
};

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = common::StrtodC(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

bool ParseArea(const std::string& text, double area[4]) {
    std::size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        const std::size_t comma = k < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !ParseNumber(text.substr(start, comma - start), area[k]))
            return false;
        start = comma + 1;
    }
    return area[0] != area[2] && area[1] != area[3];
}

bool ParseOptions(const std::vector<std::string>& args, Options& options) {
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (i + 1 >= args.size())
            return false;
        const std::string& value = args[++i];
        const std::string& name = args[i - 1];
        if (name == "--fault-current") {
            if (!ParseNumber(value, options.faultCurrent) || !(options.faultCurrent > 0.0))
                return false;
        } else if (name == "--area") {
            if (!ParseArea(value, options.area))
                return false;
            options.hasArea = true;
        } else if (name == "--spacing") {
            if (!ParseNumber(value, options.spacing) || !(options.spacing > 0.0))
                return false;
        } else if (name == "--map") {
            options.map = value;
        } else {
            return false;
        }
    }
    return options.faultCurrent > 0.0;
}

/// The plan box of the buried conductors; false when there are none.
bool BuriedExtent(const M139Slvr& solver, double area[4]) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const CCondSeg& segment : solver.vCondSegs) {
        if (segment.iPlacement != CCondSeg::kBuried)
            continue;
        for (const Point3D& p : {segment.ptEnd1, segment.ptEnd2}) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    if (!(x1 > x0) || !(y1 > y0))
        return false;
    area[0] = x0;
    area[1] = y0;
    area[2] = x1;
    area[3] = y1;
    return true;
}

bool DrawMap(int argc, char** argv, const VoltageGrid& touch, const std::string& out) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QGuiApplication app(argc, argv);
    platform::InstallImageCodec(std::make_unique<platform::QtImageCodec>());
    const int width = 1024, height = 768;
    // The area fitted below the heading and left of the legend, square metres square pixels.
    const double w = touch.dx * (touch.nx - 1), h = touch.dy * (touch.ny - 1);
    const double scale = std::min(760.0 / w, 620.0 / h);
    EquipotentialPlotPlacement at;
    at.left = 60.0;
    at.top = 100.0;
    at.right = at.left + scale * w;
    at.bottom = at.top + scale * h;
    at.client = {0, 0, width, height};
    EquipotentialPlotStyle style;
    style.quantityTitle = PlotQuantityTitle(kTouchVoltage);
    style.textHeight = 18;
    style.vperm = -1.0;  // no safety limit is computed here
    const platform::Image image =
        platform::PaintImage(width, height, platform::Rgb(255, 255, 255), [&](platform::Dc& dc) {
            dc.SelectPen({platform::PenStyle::Solid, 2, platform::Rgb(192, 192, 192)});
            const platform::IntPoint corners[5] = {{static_cast<int>(at.left), static_cast<int>(at.top)},
                                                   {static_cast<int>(at.right), static_cast<int>(at.top)},
                                                   {static_cast<int>(at.right), static_cast<int>(at.bottom)},
                                                   {static_cast<int>(at.left), static_cast<int>(at.bottom)},
                                                   {static_cast<int>(at.left), static_cast<int>(at.top)}};
            dc.Polyline(corners);
            DrawEquipotentialPlot(dc, touch, style, at);
        });
    const bool written = !image.IsNull() && platform::GetImageCodec().Save(image, out);
    platform::InstallImageCodec(nullptr);
    return written;
}

}  // namespace

bool VoltagesArgumentsValid(const std::vector<std::string>& args) {
    Options options;
    return ParseOptions(args, options);
}

int RunVoltagesCommand(int argc, char** argv, M139Data& model, M139Slvr& solver,
                       const std::vector<std::string>& args) {
    (void)model;
    Options options;
    if (!ParseOptions(args, options))
        return 2;
    const double resistance = solver.TiedSystemResistance();
    if (!(resistance > 0.0)) {
        std::printf("ERROR no conductor of the grounding system carries current to earth\n");
        return 1;
    }
    // Every group tied at the ground potential rise.
    const double gpr = resistance * options.faultCurrent;
    for (int g = 0; g < solver.nGndGroups; ++g)
        solver.cvec_GrpVoltage[g] = gpr;
    solver.ApplyGroupVoltages();
    if (!options.hasArea && !BuriedExtent(solver, options.area)) {
        std::printf("ERROR the grounding system has no plan extent: give --area\n");
        return 1;
    }
    VoltageGridRequest request;
    request.x1 = std::min(options.area[0], options.area[2]);
    request.y1 = std::min(options.area[1], options.area[3]);
    request.x2 = std::max(options.area[0], options.area[2]);
    request.y2 = std::max(options.area[1], options.area[3]);
    request.spacing = options.spacing;
    request.quantity = kTouchVoltage;
    request.touchReference = gpr;
    std::string failure;
    const auto touch = ComputeVoltageGrid(solver, request, nullptr, &failure);
    request.quantity = kStepVoltage;
    request.stepMethod = 2;  // the largest difference to a point 1 m away, any direction
    request.stepDistance = 1.0;
    const auto step = touch ? ComputeVoltageGrid(solver, request, nullptr, &failure) : std::nullopt;
    if (!touch || !step) {
        std::printf("ERROR %s\n", failure.empty() ? "the voltages could not be computed" : failure.c_str());
        return 1;
    }
    std::printf("%s\n", common::CFormat("GPR %.6g", gpr).c_str());
    std::printf("%s\n", common::CFormat("MAX_TOUCH %.6g AT %.3f %.3f", touch->vmax, touch->XAt(touch->imax),
                                        touch->YAt(touch->jmax))
                            .c_str());
    std::printf("%s\n", common::CFormat("MAX_STEP %.6g AT %.3f %.3f", step->vmax, step->XAt(step->imax),
                                        step->YAt(step->jmax))
                            .c_str());
    if (!options.map.empty() && !DrawMap(argc, argv, *touch, options.map)) {
        std::printf("ERROR cannot write %s\n", options.map.c_str());
        return 1;
    }
    return 0;
}
