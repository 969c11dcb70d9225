#include "elements/probeelementfinder.h"

#include "common/functiontables.h"

const std::string* ProbeElementName(int probe) {
    // The table starts with the instrument and the current return.
    const int entry = probe + 2;
    if (probe < 0 || entry >= static_cast<int>(g_ProbeNames.size()))
        return nullptr;
    return &g_ProbeNames[static_cast<std::size_t>(entry)];
}
