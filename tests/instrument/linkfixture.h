#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/appglobals.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "instrument/kyrcom.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"
#include "instrument/linkmonitor.h"
#include "platform/testing/fakeusblink.h"
#include "platform/testing/ptyserialports.h"
#include "platform/testing/recordingsound.h"
#include "platform/testing/recordingspeech.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tools/kyr-unit-emulator/unitemulator.h"

/// Polls until `done` holds. The limit only bounds how long a failing test hangs: the checks are
/// about what happens, not how fast.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(15000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Every link test starts from a program just set up: recording user interaction, pseudo-terminal
// serial ports, a fake USB driver, link globals at their start-up values, and a channel whose time
// base runs four times faster than the program's so that silent units cost little. Its 2 s wait for
// each byte stays at 0.5 s: an emulator thread held up on a busy machine must not pass for a silent
// unit, nor its late answer be read as the answer to the next command.
class LinkTest : public ::testing::Test {
protected:
    static constexpr double kTimeScale = 0.25;

    void SetUp() override {
        InstallLinkHooks({});
        g_SpeechVoice.SetVoiceIndex(0);
        g_SpeechVoice.Create();

        ResetLinkState();
        iUserKyrUnitID = 2001;
        g_EnteredSerialNumber = 17;
        g_ReportCommErrors = 1;
        g_DeveloperTree = 0;
    }

    void TearDown() override {
        if (g_LinkMonitorRunning) {
            g_LinkMonitorStop = 1;
            while (g_LinkMonitorRunning)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            StopLinkMonitor();
        }
        g_KyrCom = nullptr;
        m_com.reset();
        m_unit.reset();
        InstallLinkHooks({});
        g_SpeechVoice.Disable();
    }

    /// Starts an emulated unit of `model` (serial number of that model) at `baud`.
    kyremu::UnitEmulator& StartUnit(int model = 2001, int baud = 38400, int serial = 0) {
        kyremu::UnitOptions options;
        options.model = model;
        options.serialNumber = serial ? serial : (model == 2001 ? 17 : model == 3001 ? 40 : 60);
        options.initialBaud = baud;
        options.chargeTime = std::chrono::milliseconds(30);
        options.scenario = kyremu::DefaultScenario(model);
        m_unit = kyremu::UnitEmulator::Start(options);
        if (!m_unit)
            throw std::runtime_error("no pseudo-terminal");
        m_ports->AddPort("COM3", m_unit->Path());
        return *m_unit;
    }

    /// Makes the channel for link type `type` (1 serial on "COM3", 2 USB) at `baud` and opens it.
    KyrCom& OpenLink(int type = 1, int baud = 38400) {
        iKyrComType = type;
        m_com = std::make_unique<KyrCom>();
        g_KyrCom = m_com.get();
        m_com->SetTimeScale(kTimeScale);
        m_com->SetCurrentBaudRate(baud);
        m_com->SetConfiguredPortName("COM3");
        if (type == 1) {
            m_com->CheckPortChange();
        } else {
            m_com->OpenChannel();
        }
        return *m_com;
    }

    /// Lists the running unit as the only KYR device among the fake USB devices.
    void AttachUsbUnit(const std::string& description = "") {
        platform::testing::FakeUsbLink::Device other;
        other.info.description = "FT232R USB UART";
        platform::testing::FakeUsbLink::Device unit;
        unit.info.description = description.empty() ? m_unit->UsbDescription() : description;
        unit.ttyPath = m_unit->Path();
        m_usb->SetDevices({other, unit});
    }

    std::string Reply(const std::string& command, int mode = kSendOnce, int* ok = nullptr) {
        std::array<char, 128> reply{};
        const int result = m_com->SendCommand(command, reply, mode);
        if (ok)
            *ok = result;
        return reply.data();
    }

    bool StatusShown(const std::string& text) const {
        const auto texts = m_ui->StatusTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const auto& s) { return s.text == text; });
    }
    bool Spoken(const std::string& text) const {
        const auto texts = m_speech->SpokenTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    bool MessageShown(const std::string& text) const {
        const auto messages = m_ui->Messages();
        return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m.text == text; });
    }

    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
    platform::testing::ScopedService<platform::testing::PtySerialPorts> m_ports;
    platform::testing::ScopedService<platform::testing::FakeUsbLink> m_usb;
    platform::testing::ScopedService<platform::testing::RecordingSound> m_sound;
    platform::testing::ScopedService<platform::testing::RecordingSpeech> m_speech;
    std::unique_ptr<kyremu::UnitEmulator> m_unit;
    std::unique_ptr<KyrCom> m_com;
};
