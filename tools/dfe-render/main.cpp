// dfe-render: paints a form file off screen into a PNG, with sample contents in its tables, lists
// and plots, so that form authors see their design without running the program.
//
//   dfe-render FORM.DFE OUT.png [WIDTH] [--window]
//
// WIDTH is the picture's width in pixels (1000). With --window the form opens in its real window,
// with the toolkit's controls, and the window's client area is saved instead (needs a display, or
// QT_QPA_PLATFORM=offscreen).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstring>

#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formimage.h"
#include "platform/api/image.h"
#include "platform/api/services.h"
#include "platform/impl/drawingservices.h"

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
    if (!window && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::InstallDrawingServices();
    const int width = argc > 3 ? std::atoi(argv[3]) : 1000;
    if (width < 50 || width > 10000) {
        std::fprintf(stderr, "dfe-render: width must lie between 50 and 10000 pixels\n");
        return 2;
    }
    CxDialog form;
    // Pictures are looked up beside the form, which needs its full path.
    form.m_formFilePath = std::filesystem::absolute(argv[1]).string();
    form.m_programName = kProgramName;
    if (!form.LoadForm()) {
        std::fprintf(stderr, "dfe-render: cannot load %s\n", argv[1]);
        return 1;
    }
    for (const auto& item : form.Items())
        item->FillSample();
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
        std::printf("%s: %d x %d (window)\n", argv[2], shot.width(), shot.height());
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
