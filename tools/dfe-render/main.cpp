// dfe-render: paints a form file off screen into a PNG as it looks when it opens (the groups its
// owner hides at opening hidden), with sample contents in its texts, fields, tables, lists and
// plots, so that form authors see their design without running the program.
//
//   dfe-render FORM.DFE OUT.png [WIDTH] [--window]
//
// WIDTH is the picture's width in pixels (1000). With --window the form opens in its real window,
// with the toolkit's controls, and the window's client area is saved instead; the window is laid
// out for a screen WIDTH pixels wide (16:9, for instance 1366 x 768 or 1920 x 1080) on the
// off-screen platform, and for the real screen on a display.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "common/cformat.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/formpreview.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formimage.h"
#include "platform/api/image.h"
#include "platform/api/services.h"
#include "platform/impl/drawingservices.h"
#include "tools/toolsupport/commandline.h"

namespace {

constexpr int kDefaultWidth = 1000;
constexpr char kTool[] = "dfe-render";
constexpr char kUsage[] =
    "usage: dfe-render FORM.DFE OUT.png [WIDTH] [--window]\n"
    "  Paints the form off screen into OUT.png as it looks when it opens, with sample contents.\n"
    "  WIDTH is the picture's width in pixels (1000 unless told, 50 to 10000). With --window the\n"
    "  real window with the toolkit's controls is shot instead, laid out for a 16:9 screen WIDTH\n"
    "  pixels wide (it needs a display or QT_QPA_PLATFORM=offscreen).\n";

// Gives the off-screen platform one screen of the wanted size through its configuration file.
void UseOffscreenScreen(int width, std::filesystem::path& config) {
    const int height = (width * 9 + 8) / 16;
    config = std::filesystem::temp_directory_path() / common::CFormat("dfe-render-%d.json", ::getpid());
    std::ofstream out(config);
    out << common::CFormat(R"({"screens": [{"name": "dfe-render", "x": 0, "y": 0, "width": %d, )"
                           R"("height": %d, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                           width, height);
    out.close();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false;
    std::vector<std::string> files;
    if (const int status =
            toolsupport::ReadFileArguments(argc, argv, kTool, kUsage, 2, 3, files, {{"--window", &window}});
        status >= 0)
        return status;
    int width = kDefaultWidth;
    if (files.size() == 3 && !toolsupport::ParseWholeNumber(files[2], 50, 10000, width))
        return toolsupport::RefuseCommandLine(
            kTool, toolsupport::BadValueText("WIDTH", files[2], "pixels, 50 to 10000"));
    const std::string formPath = files[0];
    const std::string outPath = files[1];
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    const bool offscreen = platformName == nullptr || std::string_view(platformName) == "offscreen";
    std::filesystem::path screenConfig;
    if (!window && platformName == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    else if (window && offscreen)
        UseOffscreenScreen(width, screenConfig);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    common::KeepCNumericLocale();
    platform::InstallDrawingServices();
    CxDialog form;
    // Pictures are looked up beside the form, which needs its full path.
    form.m_formFilePath = std::filesystem::absolute(formPath).string();
    form.m_programName = kProgramName;
    const bool loaded = form.LoadForm();
    if (!screenConfig.empty()) {
        std::error_code ignored;
        std::filesystem::remove(screenConfig, ignored);
    }
    if (!loaded) {
        std::fprintf(stderr, "dfe-render: cannot load %s\n", formPath.c_str());
        return 1;
    }
    forms::PrepareForPreview(form);
    if (window) {
        forms::ui::FormDialog dialog(form);
        dialog.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        if (!shot.save(QString::fromLocal8Bit(outPath.c_str()))) {
            std::fprintf(stderr, "dfe-render: cannot write %s\n", outPath.c_str());
            return 1;
        }
        std::printf("%s: %d x %d (window \"%s\")\n", outPath.c_str(), shot.width(), shot.height(),
                    form.WindowTitle().c_str());
        return 0;
    }
    const forms::ui::FormImage rendered = forms::ui::RenderFormImage(form, width);
    if (!rendered.problem.empty()) {
        std::fprintf(stderr, "dfe-render: %s %s\n", formPath.c_str(), rendered.problem.c_str());
        return 1;
    }
    const platform::Image& image = rendered.image;
    if (!platform::GetImageCodec().Save(image, outPath)) {
        std::fprintf(stderr, "dfe-render: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", outPath.c_str(), image.width, image.height);
    return 0;
}
