#include "common/sessionstate.h"

#include "common/startupvalues.h"

int g_AskKeepOtherCases = 0;
int g_OpenCaseCount = 1;
int g_MultiSoilOpen = 0;
std::function<void()> g_ResetDevelopmentOptionsHook;

namespace {

const common::StartUpValues kStartUp(g_AskKeepOtherCases, g_OpenCaseCount, g_MultiSoilOpen);

}  // namespace

void ResetSessionState() {
    kStartUp.Restore();
}
