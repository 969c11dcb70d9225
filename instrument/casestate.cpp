#include "instrument/casestate.h"

#include "common/startupvalues.h"

int iCaseKyrUnitID = 0;
int g_CaseSerialNumber = 0;

namespace {

const common::StartUpValues kStartUp(iCaseKyrUnitID, g_CaseSerialNumber);

}  // namespace

void ResetCaseState() {
    kStartUp.Restore();
}
