#pragma once

#include "soil/gsimsoilcase.h"

class KyrAnal;

/// The measured set-up of the current case as the soil side reads it: the solver's segmented groups,
/// the probe data (pProbeMeasZ) over the reduced samples, the case's names and date, and the paths of
/// the cases opened together when there are several.
GsimSoilCase MeasuredSoilCase(const KyrAnal& anal);

/// The measured set-up of the Soil Resistivity function handed to the case's soil interpretation:
/// segments the set-up on the analysis's solver (a run's own during a run), copies the reduced transfer
/// impedances into the probe data and stores one instrument soil record per voltage probe (`iCase` 0 for a
/// single case or the first of a joint processing, which starts the records anew). 1, or 0 after a message.
int StoreGsimSoilData(KyrAnal& anal, int iCase);
