#pragma once

#include <cstdint>

class ElementHost;

/// True when a result a plot element shows (a map, a profile, a frame current) was computed from
/// the solution the model of `host` holds now; `revision` is the one the result keeps
/// (GroundSolution::revision, 0 for none). A result of another solution, or of a model that holds
/// none, is out of date. User-interface thread.
bool IsOfCurrentSolution(const ElementHost* host, std::uint64_t revision);

/// What a plot element says beside a result that is out of date.
inline constexpr char kOutOfDateNote[] = "Out of date: Update Plots (F9)";
