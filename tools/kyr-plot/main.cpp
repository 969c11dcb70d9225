// kyr-plot --case FILE.DT --out PICTURE.png|.svg [--quantities Q1 Q2] [--channels C,C,...]
//          [--size WxH] [--average 0|1] [--attributes R,R,...] [--print 0|1] [--light 0|1]
//          [--view N]
//
// Opens a stored case, plays it back without a unit and draws its result plot as a case view would:
// quantities are indexes of the plot quantity names (the last is none), channels those of the
// channel names, attribute rows 0 (RMS) to 11 (660 Hz). Without them the plot shows what the case's
// view N (0 when not given) was set to when the case was saved. Exit status 0 after the picture
// was written.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "instrument/calibration/caseplot.h"
#include "instrument/calibration/cscope.h"
#include "instrument/kyrdaq.h"
#include "platform/api/services.h"
#include "platform/impl/qtdc.h"
#include "tools/kyr-acquire/acquiresession.h"
#include "tools/kyr-acquire/headlessservices.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: kyr-plot --case FILE.DT --out PICTURE.png|.svg [--quantities Q1 Q2] [--channels C,...]\n"
        "                [--size WxH] [--average 0|1] [--attributes R,...] [--print 0|1] [--light 0|1]\n");
    return 2;
}

std::vector<int> IntList(const std::string& text) {
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        values.push_back(std::atoi(item.c_str()));
    return values;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

/// The plot drawn on `painter` over `size`, as a case view paints it.
void Paint(QPainter& painter, CScope& scope, int width, int height) {
    platform::QtDc dc(painter);
    // On paper the title stands above the plot: leave it room as a printed page's margin does.
    scope.rcOuter = {0, scope.iPrintMode ? 40 : 0, width, height};
    scope.DrawFrame(dc);
    scope.DrawCurves(dc);
    scope.DrawLegend(dc);
}

}  // namespace

int main(int argc, char** argv) {
    std::string casePath, outPath;
    std::vector<int> quantities, channels, attributes;
    int width = 1024, height = 640, average = -1, print = 0, light = -1, view = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (option == "--case")
            casePath = next();
        else if (option == "--out")
            outPath = next();
        else if (option == "--quantities") {
            quantities.push_back(std::atoi(next().c_str()));
            quantities.push_back(std::atoi(next().c_str()));
        } else if (option == "--channels")
            channels = IntList(next());
        else if (option == "--attributes")
            attributes = IntList(next());
        else if (option == "--size") {
            if (std::sscanf(next().c_str(), "%dx%d", &width, &height) != 2)
                return Usage();
        } else if (option == "--average")
            average = std::atoi(next().c_str());
        else if (option == "--print")
            print = std::atoi(next().c_str());
        else if (option == "--light")
            light = std::atoi(next().c_str());
        else if (option == "--view")
            view = std::atoi(next().c_str());
        else
            return Usage();
    }
    if (casePath.empty() || outPath.empty() || width < 100 || height < 100 ||
        width > platform::kMaxDevicePixels || height > platform::kMaxDevicePixels ||
        channels.size() > CasePlotSettings::kMaxChannels)
        return Usage();

    QGuiApplication app(argc, argv);
    kyracquire::HeadlessServices services;

    int status = 1;
    {
        kyracquire::AcquireSession session;
        if (!session.OpenCase(casePath) || !session.PlayBack()) {
            std::fprintf(stderr, "cannot play back the case %s\n", casePath.c_str());
        } else {
            if (light >= 0)
                g_LightScopeBackground = light;
            CasePlotSettings settings = CasePlotSettings::Initial();
            const KyrDaq& daq = session.Daq();
            if (view < daq.viewCount)
                settings.LoadRecord(daq.views[static_cast<std::size_t>(view)]);
            if (quantities.size() == 2) {
                settings.iQuantity1 = quantities[0];
                settings.iQuantity2 = quantities[1];
            }
            if (!channels.empty()) {
                settings.nSelChannels = static_cast<int>(channels.size());
                std::copy(channels.begin(), channels.end(), settings.vSelChannels.begin());
            }
            if (average >= 0)
                settings.iAverage = average;
            if (!attributes.empty())
                settings.vAttributeRows.fill(0);
            for (int row : attributes)
                if (row >= 0 && row < CasePlotSettings::kAttributeRows)
                    settings.vAttributeRows[static_cast<std::size_t>(row)] = 1;
            CScope scope;
            scope.iLabelHighlight = 0;
            scope.iPrintMode = print;
            scope.dScale = 1.0;
            scope.dVertZoom = settings.dVertZoom;
            CasePlot(settings, session.Daq(), scope).PrepareScopeCurves(session.Daq().sCaseName);
            if (EndsWith(outPath, ".svg")) {
                QSvgGenerator svg;
                svg.setFileName(QString::fromStdString(outPath));
                svg.setSize(QSize(width, height));
                svg.setViewBox(QRect(0, 0, width, height));
                QPainter painter(&svg);
                Paint(painter, scope, width, height);
                status = painter.end() ? 0 : 1;
            } else {
                QImage image(width, height, QImage::Format_RGB32);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    Paint(painter, scope, width, height);
                }
                status = image.save(QString::fromStdString(outPath)) ? 0 : 1;
            }
            if (status)
                std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        }
    }
    return services.Finish(status);
}
