#include "tools/kyr-ground-file/drawcommand.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "common/cformat.h"
#include "common/programsettings.h"
#include "editor/m139view.h"
#include "editor/modelonlyhost.h"
#include "ground/m139data.h"
#include "platform/api/geometrytypes.h"
#include "platform/api/image.h"
#include "platform/api/services.h"
#include "platform/impl/osmesacontext.h"
#include "platform/impl/qtpictures.h"
#include "platform/impl/qtprinting.h"
#include "tools/kyr-ground-file/offscreengui.h"
#include "view3d/m139oglview.h"
#include "view3d/offscreenhost.h"

namespace {

/// The --view value of the rendered 3-D view.
constexpr int kRendered = 5;

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int ViewType(const std::string& name) {
    if (name == "plan")
        return 1;
    if (name == "front")
        return 2;
    if (name == "side")
        return 3;
    if (name == "perspective")
        return 4;
    if (name == "3d")
        return kRendered;
    return 0;
}

/// The rendered view's picture off screen, with the default camera and light (not the user's
/// settings file nor the camera saved with the case); null when no context could be made.
platform::Image DrawRendered(M139Data& model, int width, int height) {
    auto context = platform::OsMesaContext::Create(width, height);
    if (!context || !context->MakeCurrent())
        return {};
    model.dOglCamera[0] = std::numeric_limits<double>::infinity();
    ModelOnlyView3dHost host(model);
    OffscreenView3dWindow window(context.get());
    M139OglView view(host, window);
    view.SetDefaultSettings();
    view.SetClientSize(width, height);
    view.AttachGroundSystem(&model);
    view.Paint();
    return context->ReadPixels();
}

}  // namespace

int RunDrawCommand(int argc, char** argv, M139Data& model, M139Slvr& solver,
                   const std::vector<std::string>& args) {
    const std::string& out = args[2];
    int type = 1;
    int width = 1024;
    g_EnglishUnits = 0;
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--view" && i + 1 < args.size()) {
            type = ViewType(args[++i]);
        } else if (args[i] == "--width" && i + 1 < args.size()) {
            width = std::atoi(args[++i].c_str());
        } else if (args[i] == "--units" && i + 1 < args.size()) {
            // The scale bar and the lengths the drawing shows; the editor takes them from the
            // program's options, the tool draws in metres unless told.
            const std::string& units = args[++i];
            if (units != "metres" && units != "feet")
                type = 0;
            g_EnglishUnits = units == "feet" ? 1 : 0;
        } else {
            type = 0;
        }
    }
    const bool png = EndsWith(out, ".png");
    const bool svg = EndsWith(out, ".svg");
    const bool pdf = EndsWith(out, ".pdf");
    if (type == 0 || width < 100 || width > platform::kMaxDevicePixels || !(png || svg || pdf))
        return 2;
    if (type == kRendered && !png)
        return 2;
    const int height = width * 3 / 4;

    const OffscreenGui gui(argc, argv);
    platform::InstallPrinting(std::make_unique<platform::QtPrinting>());

    // The picture of the file as it is, not of the projection last saved with it: cleared before
    // the view takes its projection from the model.
    model.projections = {};
    ModelOnlyHost host(model, solver);
    NoEditorWindow window;
    M139View view(host, window);
    view.SetClientSize(width, height);
    view.AttachGroundSystem(&model);
    view.SetViewType(type);

    bool written = false;
    if (type == kRendered) {
        const platform::Image image = DrawRendered(model, width, height);
        written = !image.IsNull() && platform::GetImageCodec().Save(image, out);
    } else if (png) {
        const platform::Image image = platform::PaintImage(width, height, platform::Rgb(255, 255, 255),
                                                           [&](platform::Dc& dc) { view.OnDraw(dc); });
        written = !image.IsNull() && platform::GetImageCodec().Save(image, out);
    } else if (svg) {
        const std::string text =
            platform::PaintSvg(width, height, [&](platform::Dc& dc) { view.OnDraw(dc); });
        if (std::FILE* file = std::fopen(out.c_str(), "wb")) {
            written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            written = std::fclose(file) == 0 && written;
        }
    } else {
        written = view.PrintToPdf(out);
    }
    platform::InstallPrinting(nullptr);
    if (!written) {
        std::printf("ERROR cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("DRAWN %d %d %d\n", model.GetElementCount(), width, height);
    return 0;
}
