// The debug terminal: a form through which the user types raw command lines to the unit while a
// reader thread shows everything the unit sends.

#include <array>
#include <cstddef>
#include <thread>

#include "common/messagebox.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "instrument/factoryform.h"
#include "instrument/kyrcom.h"
#include "instrument/linkmonitor.h"

namespace {

constexpr int kCommandBox = 0;
constexpr int kReceivedBox = 1;
constexpr int kResetButton = 2;
constexpr int kSendButton = 3;
constexpr int kReaderTimeoutMs = 10;
constexpr int kReadChunk = 64;

}  // namespace

int KyrCom::RunDebugTerminal() {
    CxDialog form;
    form.m_timerInterval = 100;
    if (!LoadFactoryForm(form, "KYR_TERMINAL.DFE", this))
        return 0;
    form.m_onTimer = [this](CxDialog* dialog, void*) {
        if (m_terminalRing.TakeNewData())
            ShowTerminalText(*dialog);
    };
    if (CxButton* reset = form.Button(kResetButton)) {
        reset->m_onClick = [this](CxDialog*, void*) {
            StartLinkMonitor();
            Pause(2000);
            StopLinkMonitor();
            KyrMessageBox("RESET");
        };
    }
    if (CxButton* send = form.Button(kSendButton)) {
        send->m_onClick = [this](CxDialog* dialog, void*) {
            if (CxEditBox* command = dialog->EditBox(kCommandBox))
                TransmitLine(command->GetText() + "\r\n");
        };
    }
    m_terminalRing.Clear();
    ShowTerminalText(form);
    // The flags are set here, not by the reader, so that a form closed at once still ends it.
    m_terminalStop = 0;
    m_terminalReaderRunning = 1;
    std::thread reader([this] { TerminalReaderThread(); });
    const int result = form.DoModal();
    m_terminalStop = 1;
    reader.join();
    return result == 1 ? 1 : 0;
}

int KyrCom::TerminalReaderThread() {
    m_terminalReaderRunning = 1;
    SetTimeout(kReaderTimeoutMs);
    std::array<std::byte, kReadChunk> buffer{};
    while (!m_terminalStop) {
        Pause(1);
        int got = 0;
        if (KyrReadPort(buffer, got) && got > 0)
            m_terminalRing.Receive(std::span<const std::byte>(buffer.data(), static_cast<std::size_t>(got)));
    }
    SetTimeout(0);
    m_terminalStop = 0;
    m_terminalReaderRunning = 0;
    return 0;
}

void KyrCom::ShowTerminalText(CxDialog& form) {
    if (CxEditBox* received = form.EditBox(kReceivedBox))
        received->SetText(m_terminalRing.Text());
}
