// Insertion until its form and placing code are in: the commands say so and insert nothing.

#include "common/statustext.h"
#include "editor/m139view.h"

void M139View::ShowInsertForm(int /*category*/) {
    SetStatusText("Insertion is not available yet");
}

void M139View::BeginInsertElement(int /*typeCode*/) {
    SetStatusText("Insertion is not available yet");
}
