/*
 * Decides whether a shown result is still current by comparing its kept revision with that of the
 * host's present solution.
 */
#include "elements/solutionresult.h"

#include <memory>

#include "elements/elementhost.h"
#include "solver/groundsolution.h"

bool IsOfCurrentSolution(const ElementHost* host, std::uint64_t revision) {
    if (host == nullptr || revision == 0)
        return false;
    const std::shared_ptr<const GroundSolution> solution = host->Solution();
    return solution != nullptr && solution->revision == revision;
}
