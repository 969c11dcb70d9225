// The GPS Coordinates command of the editor view.

#include "common/messagebox.h"
#include "editor/gpscoordform.h"
#include "editor/m139view.h"
#include "elements/grd_ref.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"

// Recomputes the position of each unlocked GRD_Ref element from the locked ones, once the
// coordinate form has returned and the user has answered Yes. The locked points are collected
// before the loop, and each element is handed to the commit before it changes.
void M139View::OnGpsCoordinates() {
    if (!m_model)
        return;
    ShowGpsCoordForm(*this);
    if (KyrMessageBox("Click YES to update all reference locations based on GPS coordinates...",
                      platform::MessageButtons::YesNo) != platform::MessageResult::Yes)
        return;
    const std::vector<GpsRefPoint> locked = CollectLockedRefPoints(*m_model);
    GroundCommit commit(*m_model);
    for (Electrode* e : m_model->Elements()) {
        auto* reference = dynamic_cast<GRD_Ref*>(e);
        if (!reference || reference->IsLocked())
            continue;
        commit.Modify(*reference);
        reference->GpsToPosition(locked);
    }
    commit.Push("GPS Coordinate Update");
    m_window.Invalidate();
}
