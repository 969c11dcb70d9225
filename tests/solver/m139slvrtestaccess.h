#pragma once

#include "solver/m139slvr.h"

/// The white-box tests' way to the solver's state (a friend of M139Slvr): a fixture that lays out
/// tables no operation makes, or a check of what no operation shows.
struct M139SlvrTestAccess {
    static M139SlvrState& State(M139Slvr& solver) { return solver; }
    static const M139SlvrState& State(const M139Slvr& solver) { return solver; }
};

inline M139SlvrState& SolverState(M139Slvr& solver) {
    return M139SlvrTestAccess::State(solver);
}
inline const M139SlvrState& SolverState(const M139Slvr& solver) {
    return M139SlvrTestAccess::State(solver);
}
