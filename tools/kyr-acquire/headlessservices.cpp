/*
 * Installs a recording user interaction and pseudo-terminal serial ports for a run without
 * windows, and prints the recorded messages at its end.
 */
#include "tools/kyr-acquire/headlessservices.h"

#include <cstdio>
#include <memory>

#include "platform/api/services.h"
#include "platform/testing/ptyserialports.h"
#include "platform/testing/recordinguserinteraction.h"

namespace kyracquire {

HeadlessServices::HeadlessServices() {
    auto ui = std::make_unique<platform::testing::RecordingUserInteraction>();
    m_messages = ui.get();
    platform::InstallUserInteraction(std::move(ui));
    platform::InstallSerialPorts(std::make_unique<platform::testing::PtySerialPorts>());
}

int HeadlessServices::Finish(int status) {
    for (const auto& m : m_messages->Messages())
        std::fprintf(stderr, "message: %s\n", m.text.c_str());
    // Comes after the loop because m_messages points to the interaction released here; Finish can
    // therefore run only once.
    platform::InstallUserInteraction(nullptr);
    return status;
}

}  // namespace kyracquire
