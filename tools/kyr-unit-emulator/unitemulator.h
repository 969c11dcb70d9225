#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/kyr-unit-emulator/unitscenario.h"

namespace platform::testing {
class PseudoTerminal;
}

namespace kyremu {

/// Faults the emulated unit can be told to commit. Each stays in force until cleared.
struct UnitFaults {
    bool badCheckByte = false;         ///< data blocks carry a wrong check word
    bool shortBlock = false;           ///< data blocks stop half-way through their data
    bool missingBlock = false;         ///< "DOWNLOAD" answers its two lines and no block
    bool missingPrompt = false;        ///< replies end without the prompt
    bool missingTrailingByte = false;  ///< the byte after the prompt (and a block's trailer) is left out
    bool silent = false;               ///< nothing is answered at all
    /// When above 0, the unit answers nothing from its Nth acquisition step on (its Nth
    /// "LOADSEQUENCE", left unanswered), as a unit whose cable came loose: `silent` is then set.
    int lostAtStep = 0;
    bool neverCharged = false;  ///< "CHARGE STATUS" answers "NOT CHARGED" forever
    bool resetNotOk = false;    ///< "RESET" answers "ERROR" instead of "OK"
    int rejectUploads = 0;      ///< so many uploads are answered "ERROR" even when good
    /// Every answer (echo, reply and prompt) leaves this long after its line came in, and lines that
    /// come in meanwhile wait their turn: a unit, or a host, held up by load.
    std::chrono::milliseconds replyDelay{0};
    /// When above 0, the unit presents itself with this serial number instead of its own: in its USB
    /// description, its status reply, and the model of that number in its "ID" reply.
    int otherSerialNumber = 0;
};

struct UnitOptions {
    int model = 2001;
    int serialNumber = 17;
    int initialBaud = 38400;
    std::string firmware = "VERSION 2.35 B";  ///< what the status reply carries from "VERSION" on
    std::chrono::milliseconds chargeTime{200};
    GroundingScenario scenario = DefaultScenario(2001);
};

/// A KYR unit on a pseudo-terminal. It echoes each command line, answers the model's vocabulary,
/// ends each answer with the prompt, sends data blocks with their check word and takes the bridge
/// sequence upload. It answers only while the host's line runs at the unit's baud rate (the rates
/// the "BAUDRATE" divisors give, within 3 %), as a real unit hears only noise otherwise. A
/// "BAUDRATE" line counts when the host runs at the unit's rate or at the new one: the host switches
/// its side right after sending it, and a pseudo-terminal cannot tell at which rate a byte was sent.
class UnitEmulator {
public:
    /// Opens the pseudo-terminal and starts answering; nullptr when no terminal can be had. Returns once
    /// the answering thread runs, so that a host's first line is not left waiting for it to start.
    static std::unique_ptr<UnitEmulator> Start(UnitOptions options);
    ~UnitEmulator();
    UnitEmulator(const UnitEmulator&) = delete;
    UnitEmulator& operator=(const UnitEmulator&) = delete;

    /// Path of the host's side, to be opened like a serial port.
    const std::string& Path() const;
    /// The description the unit's USB converter reports, e.g. "KYR 2001 SN:017".
    std::string UsbDescription() const;
    /// Serial number and model the unit presents (its own unless a fault says otherwise).
    int PresentedSerialNumber() const;
    int PresentedModel() const;

    void SetFaults(const UnitFaults& faults);
    /// What the operator does to the test kit between stages (probe leads, CT range); takes effect
    /// with the next "RUN".
    void SetTestKit(const TestKitFixture& kit);
    TestKitFixture TestKit() const;
    /// The probes moved to another site: their transfer impedances (1Y..3B, ohm) from the next "RUN".
    void SetTransferOhms(const std::array<double, 6>& ohms);
    UnitFaults Faults() const;
    /// Baud rate the unit listens at.
    int UnitBaud() const { return m_unitBaud.load(); }
    /// Every command line the unit understood (heard at its baud rate), oldest first.
    std::vector<std::string> Commands() const;
    void ClearCommands();
    /// The last bridge sequence uploaded with a good check word.
    std::vector<std::int16_t> Sequence() const;
    AcquisitionState State() const;
    /// The DC offsets the unit reports ("DCOFFSET") and adds to its samples.
    const GroundingScenario& Scenario() const { return m_options.scenario; }

private:
    explicit UnitEmulator(UnitOptions options, std::unique_ptr<platform::testing::PseudoTerminal> pty);
    void Run();
    void HandleLine(const std::string& line);
    void HandleUploadByte(std::uint8_t byte);
    std::string Answer(const std::string& command, bool& handled);
    std::string DataBlock(int channel);
    std::string DcOffsetLines() const;
    void Send(const std::string& bytes);
    bool HostAtBaud(int baud) const;
    std::string Prompt(const UnitFaults& faults) const;

    UnitOptions m_options;
    std::unique_ptr<platform::testing::PseudoTerminal> m_pty;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_unitBaud;

    mutable std::mutex m_mutex;  // guards everything below
    UnitFaults m_faults;
    std::vector<std::string> m_commands;
    int m_stepsHeard = 0;  ///< "LOADSEQUENCE" lines heard, for the lost-at-step fault
    std::vector<std::int16_t> m_sequence;
    AcquisitionState m_state;
    std::vector<std::vector<std::int16_t>> m_record;
    bool m_charging = false;
    std::chrono::steady_clock::time_point m_chargeStart;
    std::mt19937 m_rng;

    // Input state of the emulator thread only.
    std::string m_line;
    bool m_uploading = false;
    std::vector<std::uint8_t> m_upload;
    std::chrono::steady_clock::time_point m_lastUploadByte;
};

}  // namespace kyremu
