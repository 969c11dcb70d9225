/*
 * Collects a ground model's node interface elements by walking its list by index and comparing
 * type codes; null entries are skipped, and the model keeps ownership.
 */
#include "solver/solvermodel.h"

#include "solver/elementtype.h"
#include "solver/solverelement.h"

std::vector<const SolverElement*> NodeInterfaces(const SolverModel* model) {
    std::vector<const SolverElement*> nodes;
    const int elements = model != nullptr ? model->GetElementCount() : 0;
    for (int e = 0; e < elements; ++e) {
        const SolverElement* node = model->ElementAt(e);
        if (node != nullptr && node->GetTypeCode() == ElementType::kNodeInterface)
            nodes.push_back(node);
    }
    return nodes;
}
