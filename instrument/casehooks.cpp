#include "instrument/casehooks.h"

namespace {
CaseHooks& Hooks() {
    static CaseHooks hooks;
    return hooks;
}
}  // namespace

void InstallCaseHooks(CaseHooks hooks) {
    Hooks() = std::move(hooks);
}

const CaseHooks& GetCaseHooks() {
    return Hooks();
}
