// kyr-plot --case FILE.DTG|.DTS|... --out PICTURE.png|.svg [--quantities Q1 Q2] [--channels C,C,...]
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
#include "tools/toolsupport/commandline.h"

namespace {

constexpr char kTool[] = "kyr-plot";
constexpr char kUsage[] =
    "usage: kyr-plot --case FILE.DTx --out PICTURE.png|.svg [--quantities Q1 Q2] [--channels C,...]\n"
    "                [--size WxH] [--average 0|1] [--attributes R,...] [--print 0|1] [--light 0|1]\n"
    "                [--view N]\n"
    "  Plays a stored case back and draws its result plot as the case window does. FILE.DTx is the\n"
    "  case's parameter file: .DT and the instrument function's letter (FILE.DTG ground impedance,\n"
    "  FILE.DTS soil resistivity, ...). Quantities are indexes of the plot quantity names (the last\n"
    "  is none), channels those of the channel names, attribute rows 0 (RMS) to 11 (660 Hz); without\n"
    "  them the plot shows what the case's view N (0 unless told) was set to when it was saved.\n"
    "  --size is the picture in pixels (each side 100 to the device limit; 1024x640 unless told).\n";

/// A comma-separated list of whole numbers in [minimum, maximum]; false when any item is not one.
bool ParseIntList(const std::string& text, int minimum, int maximum, std::vector<int>& values) {
    // Cleared first, so a repeated option replaces its earlier list instead of adding to it.
    values.clear();
    std::stringstream in(text);
    std::string item;
    // getline yields no item after a final comma, so "1,2," reads as 1 and 2.
    while (std::getline(in, item, ',')) {
        int value = 0;
        if (!toolsupport::ParseWholeNumber(item, minimum, maximum, value))
            return false;
        values.push_back(value);
    }
    // An empty text gives no items at all and is refused here.
    return !values.empty();
}

// The length test comes first, because the unsigned difference would wrap for a text shorter than
// the ending. Case counts: "a.PNG" does not end with ".png".
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

/// The plot drawn on `painter` over `size`, as a case view paints it.
void Paint(QPainter& painter, CScope& scope, int width, int height) {
    platform::QtDc dc(painter);
    // On paper the title stands above the plot: leave it room as a printed page's margin does.
    scope.rcOuter = {0, scope.iPrintMode ? 40 : 0, width, height};
    // Painted in this order, the curves lie over the frame and the legend over both.
    scope.DrawFrame(dc);
    scope.DrawCurves(dc);
    scope.DrawLegend(dc);
}

}  // namespace

int main(int argc, char** argv) {
    if (toolsupport::AsksForHelp(argc, argv))
        return toolsupport::ShowUsage(kUsage);
    std::string casePath, outPath;
    std::vector<int> quantities, channels, attributes;
    // -1 stands for "not given" and leaves the case's own average and the current background
    // alone; print and view have 0 as a real default.
    int width = 1024, height = 640, average = -1, print = 0, light = -1, view = 0;
    const auto bad = [](const std::string& option, const std::string& value, const char* wanted) {
        return toolsupport::RefuseCommandLine(kTool, toolsupport::BadValueText(option, value, wanted));
    };
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        static const std::vector<std::string> kOptions = {
            "--case", "--out",     "--quantities", "--channels", "--attributes",
            "--size", "--average", "--print",      "--light",    "--view"};
        if (std::find(kOptions.begin(), kOptions.end(), option) == kOptions.end())
            return toolsupport::RefuseOption(kTool, option);
        // The arguments the option takes after its name. For "kyr-plot --quantities 1", argc is 3
        // and i is 1, so 1 + 2 >= 3 refuses it before anything is read past the end.
        const int values = option == "--quantities" ? 2 : 1;
        if (i + values >= argc)
            return toolsupport::RefuseCommandLine(
                kTool, option + (values == 2 ? " needs two values" : " needs a value"));
        // i now stands on the value; --quantities moves it once more for its second one.
        const std::string value = argv[++i];
        int number = 0;
        if (option == "--case") {
            casePath = value;
        } else if (option == "--out") {
            // Refused before the case is opened; the same ending later chooses between the SVG and
            // the image branch.
            if (!EndsWith(value, ".png") && !EndsWith(value, ".svg"))
                return bad(option, value, "a .png or .svg picture");
            outPath = value;
        } else if (option == "--quantities") {
            const std::string second = argv[++i];
            int first = 0;
            if (!toolsupport::ParseWholeNumber(value, 0, 999, first))
                return bad(option, value, "a plot quantity index");
            if (!toolsupport::ParseWholeNumber(second, 0, 999, number))
                return bad(option, second, "a plot quantity index");
            quantities = {first, number};
        } else if (option == "--channels") {
            // The count is limited here because the list is later copied into vSelChannels without
            // another check.
            if (!ParseIntList(value, 0, 999, channels) || channels.size() > CasePlotSettings::kMaxChannels)
                return bad(option, value, "channel indexes separated by commas");
        } else if (option == "--attributes") {
            if (!ParseIntList(value, 0, CasePlotSettings::kAttributeRows - 1, attributes))
                return bad(option, value, "attribute rows 0 to 11 separated by commas");
        } else if (option == "--size") {
            // Split at the first x: "800x600" gives 800 and 600. A second x stays in the height's
            // text.
            const std::size_t x = value.find('x');
            if (x == std::string::npos ||
                !toolsupport::ParseWholeNumber(value.substr(0, x), 100, platform::kMaxDevicePixels, width) ||
                !toolsupport::ParseWholeNumber(value.substr(x + 1), 100, platform::kMaxDevicePixels, height))
                return bad(option, value, "WIDTHxHEIGHT in pixels, each 100 to the device limit");
        } else if (!toolsupport::ParseWholeNumber(value, 0, option == "--view" ? 999 : 1, number)) {
            // The four options not handled above share this one check, which leaves the value in
            // number for the branches below to store.
            return bad(option, value, option == "--view" ? "a view number from 0" : "0 or 1");
        } else if (option == "--average") {
            average = number;
        } else if (option == "--print") {
            print = number;
        } else if (option == "--light") {
            light = number;
        } else {
            // Only --view gets here, since names outside kOptions were refused at the top of the
            // loop.
            view = number;
        }
    }
    // Checked after the loop, so the options may come in any order.
    if (casePath.empty())
        return toolsupport::RefuseCommandLine(kTool, "--case FILE.DTx is missing");
    if (outPath.empty())
        return toolsupport::RefuseCommandLine(kTool, "--out PICTURE.png|.svg is missing");

    // Qt needs its application object before text can be painted, on an image as well.
    QGuiApplication app(argc, argv);
    kyracquire::HeadlessServices services;

    // Stays 1 unless a picture is written, so a case that cannot be played back needs no
    // assignment of its own.
    int status = 1;
    {
        // Lives in an inner block so that the session is destroyed before services.Finish runs.
        kyracquire::AcquireSession session;
        if (!session.OpenCase(casePath) || !session.PlayBack()) {
            std::fprintf(stderr, "cannot play back the case %s\n", casePath.c_str());
        } else {
            if (light >= 0)
                g_LightScopeBackground = light;
            // Settings are built in layers: the initial ones, then the saved view, then the
            // command line. Each overwrites the one before, so this order lets the options win.
            CasePlotSettings settings = CasePlotSettings::Initial();
            const KyrDaq& daq = session.Daq();
            // A view number past the stored views is not an error: with 2 views, --view 5 draws
            // from the initial settings and the options.
            if (view < daq.viewCount)
                settings.LoadRecord(daq.views[static_cast<std::size_t>(view)]);
            if (quantities.size() == 2) {
                settings.iQuantity1 = quantities[0];
                settings.iQuantity2 = quantities[1];
            }
            // Count and entries change together; array entries beyond the new count keep what they
            // held.
            if (!channels.empty()) {
                settings.nSelChannels = static_cast<int>(channels.size());
                std::copy(channels.begin(), channels.end(), settings.vSelChannels.begin());
            }
            if (average >= 0)
                settings.iAverage = average;
            // The given rows replace the saved choice: "--attributes 0,3" clears all rows, then
            // sets rows 0 and 3 to 1.
            if (!attributes.empty())
                settings.vAttributeRows.fill(0);
            for (int row : attributes)
                if (row >= 0 && row < CasePlotSettings::kAttributeRows)
                    settings.vAttributeRows[static_cast<std::size_t>(row)] = 1;
            CScope scope;
            scope.iLabelHighlight = 0;
            // Also read by Paint, which starts the plot 40 pixels down when it is not 0.
            scope.iPrintMode = print;
            scope.dScale = 1.0;
            scope.dVertZoom = settings.dVertZoom;
            // The CasePlot is a temporary; scope is what carries the prepared curves on to Paint,
            // so this has to come before either branch.
            CasePlot(settings, session.Daq(), scope).PrepareScopeCurves(session.Daq().sCaseName);
            if (EndsWith(outPath, ".svg")) {
                QSvgGenerator svg;
                svg.setFileName(QString::fromStdString(outPath));
                // Size and view box are equal, so one drawing unit is one pixel of --size, as in
                // the image branch.
                svg.setSize(QSize(width, height));
                svg.setViewBox(QRect(0, 0, width, height));
                QPainter painter(&svg);
                Paint(painter, scope, width, height);
                // Ended by hand for its result: end() returns false when the painter never became
                // active, as when the file could not be opened.
                status = painter.end() ? 0 : 1;
            } else {
                QImage image(width, height, QImage::Format_RGB32);
                // A new QImage holds undefined pixels, so the background has to be filled before
                // painting.
                image.fill(Qt::white);
                {
                    // The block ends the painter before the image is saved.
                    QPainter painter(&image);
                    Paint(painter, scope, width, height);
                }
                // save() takes the format from the file name's ending.
                status = image.save(QString::fromStdString(outPath)) ? 0 : 1;
            }
            if (status)
                std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
        }
    }
    // Both outcomes leave through here, after the session is gone.
    return services.Finish(status);
}
