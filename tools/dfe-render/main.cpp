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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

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

namespace {

constexpr int kDefaultWidth = 1000;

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
    if (argc > 3 && std::strcmp(argv[argc - 1], "--window") == 0) {
        window = true;
        --argc;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: dfe-render FORM.DFE OUT.png [WIDTH] [--window]\n");
        return 2;
    }
    const int width = argc > 3 ? common::LeadingInt(argv[3]) : kDefaultWidth;
    if (width < 50 || width > 10000) {
        std::fprintf(stderr, "dfe-render: width must lie between 50 and 10000 pixels\n");
        return 2;
    }
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    const bool offscreen = platformName == nullptr || std::string_view(platformName) == "offscreen";
    std::filesystem::path screenConfig;
    if (!window && platformName == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    else if (window && offscreen)
        UseOffscreenScreen(argc > 3 ? width : kDefaultWidth, screenConfig);
    QApplication app(argc, argv);
    common::KeepCNumericLocale();
    platform::InstallDrawingServices();
    CxDialog form;
    // Pictures are looked up beside the form, which needs its full path.
    form.m_formFilePath = std::filesystem::absolute(argv[1]).string();
    form.m_programName = kProgramName;
    const bool loaded = form.LoadForm();
    if (!screenConfig.empty()) {
        std::error_code ignored;
        std::filesystem::remove(screenConfig, ignored);
    }
    if (!loaded) {
        std::fprintf(stderr, "dfe-render: cannot load %s\n", argv[1]);
        return 1;
    }
    forms::PrepareForPreview(form);
    if (window) {
        forms::ui::FormDialog dialog(form);
        dialog.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        if (!shot.save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "dfe-render: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("%s: %d x %d (window \"%s\")\n", argv[2], shot.width(), shot.height(),
                    form.WindowTitle().c_str());
        return 0;
    }
    const forms::ui::FormImage rendered = forms::ui::RenderFormImage(form, width);
    if (!rendered.problem.empty()) {
        std::fprintf(stderr, "dfe-render: %s %s\n", argv[1], rendered.problem.c_str());
        return 1;
    }
    const platform::Image& image = rendered.image;
    if (!platform::GetImageCodec().Save(image, argv[2])) {
        std::fprintf(stderr, "dfe-render: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %d x %d\n", argv[2], image.width, image.height);
    return 0;
}
