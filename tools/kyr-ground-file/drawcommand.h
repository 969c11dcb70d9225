#pragma once

#include <string>
#include <vector>

class M139Data;
class M139Slvr;

/// The draw command's options, as its command line gives them.
struct DrawOptions {
    std::string out;    ///< the picture: .png, .svg or .pdf
    int viewType = 1;   ///< the editor's view type: 1 plan, 2 front, 3 side, 4 perspective, 5 rendered 3-D
    int width = 1024;   ///< pixels
    bool feet = false;  ///< lengths and the scale bar in feet, else metres
};

/// The draw command's OUT and options after FILE (read before the file is read); when they are not
/// well formed, `problem` names in one line the option or value at fault.
bool ParseDrawOptions(const std::vector<std::string>& args, DrawOptions& options, std::string& problem);

/// `draw FILE OUT [--view plan|front|side|perspective|3d] [--width PIXELS] [--units metres|feet]`:
/// the model drawn as the editor's view shows it, fitted, with frame, title box and scale bar, into
/// a PNG, SVG or PDF (one printed page), or rendered as the 3-D view shows it. Prints
/// `DRAWN <elements> <width> <height>`; returns the exit code.
int RunDrawCommand(int argc, char** argv, M139Data& model, M139Slvr& solver, const DrawOptions& options);
