// The group and terminal names of a segmented grounding system, as the reports show them, and the
// conductors the segmentation found missing from the library.

#include <algorithm>

#include "common/vectorlookup.h"
#include "solver/m139slvr.h"

void M139Slvr::NoteMissingConductor(const std::string& conductor) {
    IndexOfOrAppendString(vMissingConductors, conductor);
}

std::string M139Slvr::GetGroupName(int n) const {
    if (n < 0 || n >= nGndGroups || n >= static_cast<int>(sGrpSymbolicName.size()))
        return "Undefined";
    std::string name = sGrpSymbolicName[static_cast<std::size_t>(n)];
    if (pHost != nullptr && n < static_cast<int>(iGroupToTerm.size())) {
        const int terminal = iGroupToTerm[static_cast<std::size_t>(n)];
        if (terminal >= 0 && terminal < static_cast<int>(pHost->vInterfaceNames.size()))
            name += " (" + pHost->vInterfaceNames[static_cast<std::size_t>(terminal)] + ")";
    }
    return name;
}

std::string M139Slvr::GetTerminalName(int n) const {
    if (n < 0 || n >= nGndTerminals || n >= static_cast<int>(vGndTerminalNames.size()))
        return "Undefined";
    return vGndTerminalNames[static_cast<std::size_t>(n)];
}

int M139Slvr::FindGroupByName(const std::string& name) const {
    const auto found = std::find(sGrpSymbolicName.begin(), sGrpSymbolicName.end(), name);
    return found == sGrpSymbolicName.end() ? -1 : static_cast<int>(found - sGrpSymbolicName.begin());
}
