#pragma once

#include <memory>
#include <vector>

#include "soil/csoil.h"

/// The trial evaluators of a soil object: quiet copies of its evaluation set-up, one per parallel
/// worker, made again whenever the set-up they copied changes.
struct CSoil::TrialEvaluators {
    std::vector<std::unique_ptr<CSoil>> vSoils;
    /// The set-up generation the copies were made from.
    long nGeneration = -1;
};
