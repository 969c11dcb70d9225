/*
 * Draws a ground model into a picture file. ParseDrawOptions checks the command line before
 * anything is read; RunDrawCommand then sets up an off-screen GUI, printing and an editor view,
 * and picks the output path from the view type and the file extension. The 3-D view goes through
 * its own OpenGL context, PNG and SVG through the editor view's OnDraw, and PDF through its
 * printing. Each path ends in one success flag or an ERROR line, and printing is removed before
 * every return.
 */
#include "tools/kyr-ground-file/drawcommand.h"

#include <cstdio>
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
#include "tools/toolsupport/commandline.h"
#include "view3d/m139oglview.h"
#include "view3d/offscreenhost.h"

namespace {

/// The --view value of the rendered 3-D view.
constexpr int kRendered = 5;

// The size test must come first, since the unsigned subtraction would wrap for a short name. Case
// matters: "A.PNG" does not end with ".png".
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
/// settings file nor the camera saved with the case); null, with the reason in `refusal`, when no
/// context could be made.
platform::Image DrawRendered(M139Data& model, int width, int height, std::string& refusal) {
    auto context = platform::OsMesaContext::Create(width, height, &refusal);
    if (!context || !context->MakeCurrent()) {
        // Covers a context that was made but could not be made current, where no reason may have
        // been given.
        if (refusal.empty())
            refusal = "no off-screen OpenGL context could be made";
        return {};
    }
    // Overwrites the camera in the caller's model before the view attaches to it, so the saved
    // camera cannot take effect.
    model.dOglCamera[0] = std::numeric_limits<double>::infinity();
    ModelOnlyView3dHost host(model);
    OffscreenView3dWindow window(context.get());
    M139OglView view(host, window);
    view.SetDefaultSettings();
    view.SetClientSize(width, height);
    view.AttachGroundSystem(&model);
    view.Paint();
    // The pixels are read after Paint and while the context lives; window and view are declared
    // after it and so are destroyed before it.
    return context->ReadPixels();
}

}  // namespace

// Needs at least three arguments: the command, FILE and OUT. Options start at index 3.
bool ParseDrawOptions(const std::vector<std::string>& args, DrawOptions& options, std::string& problem) {
    options.out = args[2];
    const bool png = EndsWith(options.out, ".png");
    if (!png && !EndsWith(options.out, ".svg") && !EndsWith(options.out, ".pdf")) {
        problem = "\"" + options.out + "\" is no picture to draw (OUT.png, OUT.svg or OUT.pdf)";
        return false;
    }
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::string& name = args[i];
        std::string value;
        if (!toolsupport::TakeOptionValue(args, i, {"--view", "--width", "--units"}, value, problem))
            return false;
        // The reference `name` was bound before TakeOptionValue was given the index, so it still
        // names the option if the index has moved to the value. Only the three listed names get
        // this far, which leaves the last branches to --units.
        if (name == "--view") {
            options.viewType = ViewType(value);
            if (options.viewType == 0) {
                problem = toolsupport::BadValueText(name, value, "plan, front, side, perspective or 3d");
                return false;
            }
        } else if (name == "--width") {
            if (!toolsupport::ParseWholeNumber(value, 100, platform::kMaxDevicePixels, options.width)) {
                problem = toolsupport::BadValueText(
                    name, value, common::CFormat("pixels, 100 to %d", platform::kMaxDevicePixels));
                return false;
            }
        } else if (value == "metres" || value == "feet") {
            // The scale bar and the lengths the drawing shows; the editor takes them from the
            // program's options, the tool draws in metres unless told.
            options.feet = value == "feet";
        } else {
            problem = toolsupport::BadValueText(name, value, "metres or feet");
            return false;
        }
    }
    // Checked after the loop because --view may stand anywhere among the options.
    if (options.viewType == kRendered && !png) {
        problem = "--view 3d draws a PNG picture only";
        return false;
    }
    return true;
}

int RunDrawCommand(int argc, char** argv, M139Data& model, M139Slvr& solver, const DrawOptions& options) {
    const std::string& out = options.out;
    const int type = options.viewType;
    const int width = options.width;
    g_EnglishUnits = options.feet ? 1 : 0;
    const bool png = EndsWith(out, ".png");
    const bool svg = EndsWith(out, ".svg");
    // Multiplying before dividing keeps the 3 : 4 shape in whole pixels: 1024 gives 768, and 101
    // gives 75.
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
        std::string refusal;
        const platform::Image image = DrawRendered(model, width, height, refusal);
        if (image.IsNull()) {
            // This early return needs its own removal of the printing service.
            platform::InstallPrinting(nullptr);
            std::printf("ERROR %s\n", refusal.c_str());
            return 1;
        }
        written = platform::GetImageCodec().Save(image, out);
    } else if (png) {
        const platform::Image image = platform::PaintImage(width, height, platform::Rgb(255, 255, 255),
                                                           [&](platform::Dc& dc) { view.OnDraw(dc); });
        written = !image.IsNull() && platform::GetImageCodec().Save(image, out);
    } else if (svg) {
        const std::string text =
            platform::PaintSvg(width, height, [&](platform::Dc& dc) { view.OnDraw(dc); });
        if (std::FILE* file = std::fopen(out.c_str(), "wb")) {
            written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            // fclose stands first so that the file is closed even after a short write; a failing
            // close, which may be the final flush, also counts as not written.
            written = std::fclose(file) == 0 && written;
        }
    } else {
        // Only PDF is left here, as ParseDrawOptions lets no other extension through.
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
