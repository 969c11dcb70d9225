// The 3-D view's films: the program's recorder takes the frames this view paints.

#include "common/messagebox.h"
#include "view3d/avirecorder.h"
#include "view3d/m139oglview.h"
#include "view3d/view3dglobals.h"

namespace {

// Handed to the recorder when a film starts. RecordFrame keeps no clock and offers a frame on each
// call while m_recording is set.
constexpr int kFramesPerSecond = 20;

}  // namespace

void M139OglView::ToggleAviRecording() {
    AviRecorder& recorder = GetAviRecorder();
    // This view's own flag comes first, so a second call stops its film before the busy test below
    // can refuse it.
    if (m_recording) {
        m_recording = false;
        recorder.Stop();
        if (!recorder.GetMessage().empty())
            KyrMessageBox(recorder.GetMessage());  // the film could not be completed
        return;
    }
    // The recorder may be busy although this view's flag is clear, when something else started it.
    if (recorder.IsRecording()) {
        KyrMessageBox("Another 3-D view is being recorded: stop its recording first.");
        return;
    }
    const std::string base = m_host.CaseBasePath();
    if (base.empty()) {
        KyrMessageBox("The film is written beside the case files: save the case first.");
        return;
    }
    if (!recorder.Start(m_width, m_height, base, kFramesPerSecond, g_AviCodec)) {
        KyrMessageBox(recorder.GetMessage());
        return;
    }
    m_recording = true;
}

void M139OglView::RecordFrame() {
    if (!m_recording)
        return;
    AviRecorder& recorder = GetAviRecorder();
    if (recorder.GrabFrame())
        return;
    // Cleared before the message appears, so a repaint behind the message box returns at the top
    // instead of grabbing and failing again.
    m_recording = false;
    KyrMessageBox(recorder.GetMessage());
}
