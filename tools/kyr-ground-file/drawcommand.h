#pragma once

#include <string>
#include <vector>

class M139Data;
class M139Slvr;

/// `draw FILE OUT [--view plan|front|side|perspective] [--width PIXELS]`: the model drawn as the
/// editor's view shows it, fitted, with frame, title box and scale bar, into a PNG, SVG or PDF
/// (one printed page). Prints `DRAWN <elements> <width> <height>`; returns the exit code.
int RunDrawCommand(int argc, char** argv, M139Data& model, M139Slvr& solver,
                   const std::vector<std::string>& args);
