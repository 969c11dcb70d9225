/*
 * Plays the unit's side of the serial line on a pseudo-terminal, in a thread that Start launches
 * and the destructor joins. Run sorts incoming bytes: after LOADSEQUENCE they go to
 * HandleUploadByte, otherwise HandleLine takes them as command lines, checks the host's rate and
 * sends back an echo with the text from Answer. Commands set m_state, RUN turns it with the
 * scenario and the uploaded sequence into m_record, and DOWNLOAD sends one channel of that.
 * m_mutex guards what other threads read or set; it is released before Send, which may wait for
 * the host.
 */
#include "tools/kyr-unit-emulator/unitemulator.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/littleendian.h"
#include "platform/testing/pseudoterminal.h"

namespace kyremu {

namespace {

using Clock = std::chrono::steady_clock;

// Whole divisors do not hit the usual rates exactly. Divisor 14 on a 2001 gives 524288 / 14 =
// 37449 baud; a host at 38400 is 951 off, within the 1123 that 3 percent allows.
constexpr double kBaudTolerance = 0.03;
// Silence after which an unfinished upload is dropped.
constexpr auto kUploadGiveUp = std::chrono::milliseconds(1000);

/// Oscillator constant of a model: the unit's baud rate is this divided by the "BAUDRATE" divisor.
double BaudClock(int model) {
    return model == 4001 ? 638969.0 : 524288.0;
}

bool StartsWith(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

/// The integer argument after `head`, or nullopt-like failure through `ok`.
int Argument(const std::string& command, const std::string& head, bool& ok) {
    // The caller must have checked the head with StartsWith, as substr throws when the command is
    // shorter. "VGAIN 3x" fails because the x is left over, but a sign is accepted, so callers
    // check the range themselves.
    const std::string rest = command.substr(head.size());
    char* end = nullptr;
    const long v = std::strtol(rest.c_str(), &end, 10);
    ok = end != rest.c_str() && *end == '\0';
    return static_cast<int>(v);
}

}  // namespace

std::unique_ptr<UnitEmulator> UnitEmulator::Start(UnitOptions options) {
    auto pty = platform::testing::PseudoTerminal::Open();
    if (!pty)
        return nullptr;
    // Non-blocking, so that a write to a host that does not read returns at once and Send can look
    // at m_stop; a blocked write would keep the destructor waiting.
    const int flags = ::fcntl(pty->MasterFd(), F_GETFL);
    ::fcntl(pty->MasterFd(), F_SETFL, flags | O_NONBLOCK);
    std::unique_ptr<UnitEmulator> unit(new UnitEmulator(std::move(options), std::move(pty)));
    // The thread gets a bare pointer, which stays good because the destructor joins the thread
    // before the object goes away.
    unit->m_thread = std::thread([u = unit.get()] { u->Run(); });
    // Blocks until Run has changed the flag, so the caller gets a unit that is already running.
    unit->m_running.wait(false);
    return unit;
}

// Rate and random generator are initialised from m_options, since the parameter has been moved
// from by then. Members are initialised in the order of their declaration, so m_options must stay
// declared ahead of both.
UnitEmulator::UnitEmulator(UnitOptions options, std::unique_ptr<platform::testing::PseudoTerminal> pty)
    : m_options(std::move(options)),
      m_pty(std::move(pty)),
      m_unitBaud(m_options.initialBaud),
      m_rng(m_options.scenario.seed) {
    m_state.model = m_options.model;
}

UnitEmulator::~UnitEmulator() {
    // Run looks at the flag after each poll of at most 10 ms and Send on each turn, so the join is
    // short unless a reply delay is being slept out.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

const std::string& UnitEmulator::Path() const {
    return m_pty->SlavePath();
}

int UnitEmulator::PresentedSerialNumber() const {
    const int other = Faults().otherSerialNumber;
    return other > 0 ? other : m_options.serialNumber;
}

int UnitEmulator::PresentedModel() const {
    const int other = Faults().otherSerialNumber;
    // Only what the unit says of itself changes. With other-serial=40 a 2001 reports model 3001
    // but keeps the commands and channels of a 2001; a number that belongs to no model leaves the
    // reported model alone.
    return other > 0 && ModelOfSerial(other) ? ModelOfSerial(other) : m_options.model;
}

std::string UnitEmulator::UsbDescription() const {
    char text[64];
    std::snprintf(text, sizeof text, "KYR %d SN:%03d", PresentedModel(), PresentedSerialNumber());
    return text;
}

void UnitEmulator::SetFaults(const UnitFaults& faults) {
    std::lock_guard lock(m_mutex);
    m_faults = faults;
    // The count for lost-at-step starts afresh. Replacing all faults also ends a silence which
    // that fault had set in m_faults.
    m_stepsHeard = 0;
}

void UnitEmulator::SetTestKit(const TestKitFixture& kit) {
    std::lock_guard lock(m_mutex);
    // Read when a record is made, so a change shows from the next RUN on; a record already made
    // keeps its values. The same holds for the transfer impedances.
    m_options.scenario.testKit = kit;
}

void UnitEmulator::SetTransferOhms(const std::array<double, 6>& ohms) {
    std::lock_guard lock(m_mutex);
    m_options.scenario.transferOhms = ohms;
}

TestKitFixture UnitEmulator::TestKit() const {
    std::lock_guard lock(m_mutex);
    return m_options.scenario.testKit;
}

UnitFaults UnitEmulator::Faults() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

std::vector<std::string> UnitEmulator::Commands() const {
    std::lock_guard lock(m_mutex);
    return m_commands;
}

void UnitEmulator::ClearCommands() {
    std::lock_guard lock(m_mutex);
    m_commands.clear();
}

std::vector<std::int16_t> UnitEmulator::Sequence() const {
    std::lock_guard lock(m_mutex);
    return m_sequence;
}

AcquisitionState UnitEmulator::State() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool UnitEmulator::HostAtBaud(int baud) const {
    const auto host = m_pty->HostBaud();
    // A pseudo-terminal carries bytes unharmed at whatever rate is set, so a mismatch has to be
    // found by comparing. A host whose rate is unknown or 0 does not match.
    if (!host || *host <= 0 || baud <= 0)
        return false;
    return std::abs(*host - baud) <= kBaudTolerance * baud;
}

void UnitEmulator::Send(const std::string& bytes) {
    std::size_t put = 0;
    while (put < bytes.size() && !m_stop) {
        // A write may take only part of the bytes; put remembers how far it got. A full buffer or
        // an interruption leads to a short poll and another try, and another error drops the rest.
        const ssize_t n = ::write(m_pty->MasterFd(), bytes.data() + put, bytes.size() - put);
        if (n > 0) {
            put += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{m_pty->MasterFd(), POLLOUT, 0};
        ::poll(&p, 1, 20);
    }
}

void UnitEmulator::Run() {
    m_running = true;
    m_running.notify_all();
    char buffer[4096];
    while (!m_stop) {
        pollfd p{m_pty->MasterFd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, 10);
        // Without this an upload cut short would swallow the following commands as data. It is
        // checked on every turn, also when nothing has arrived.
        if (m_uploading && Clock::now() - m_lastUploadByte > kUploadGiveUp) {
            m_uploading = false;
            m_upload.clear();
        }
        if (ready <= 0 || !(p.revents & POLLIN)) {
            // While no host has the terminal open, poll returns at once with POLLHUP, and the
            // pause keeps the loop from using a whole processor.
            if (ready > 0 && (p.revents & POLLHUP))
                ::usleep(2000);
            continue;
        }
        const ssize_t n = ::read(m_pty->MasterFd(), buffer, sizeof buffer);
        if (n <= 0)
            continue;
        for (ssize_t i = 0; i < n; ++i) {
            const auto byte = static_cast<std::uint8_t>(buffer[i]);
            // Tested for each byte, because one read can hold the LOADSEQUENCE line and the start
            // of its upload: HandleLine sets the flag and the next byte already counts as data.
            if (m_uploading) {
                HandleUploadByte(byte);
            } else if (byte == '\n') {
                HandleLine(m_line);
                m_line.clear();
            } else if (byte != '\r' && m_line.size() < 256) {
                m_line.push_back(static_cast<char>(byte));
            }
        }
    }
}

std::string UnitEmulator::Prompt(const UnitFaults& faults) const {
    if (faults.missingPrompt)
        return "";
    return faults.missingTrailingByte ? ">" : "> ";
}

void UnitEmulator::HandleLine(const std::string& line) {
    UnitFaults faults = Faults();
    if (!faults.silent && faults.lostAtStep > 0 && line == "LOADSEQUENCE") {
        std::lock_guard lock(m_mutex);
        // With N = 3 two steps are answered and the third is not. Silence is set in the local copy
        // for this line and in m_faults for all later ones.
        if (++m_stepsHeard >= faults.lostAtStep)
            m_faults.silent = faults.silent = true;
    }
    if (faults.silent)
        return;
    const int unitBaud = m_unitBaud.load();
    if (StartsWith(line, "BAUDRATE ")) {
        // Sent without awaiting an answer: the host may already have switched its side, so the line
        // counts when the host runs at the unit's old rate or at the rate it names.
        bool ok = false;
        const int divisor = Argument(line, "BAUDRATE ", ok);
        if (!ok || divisor <= 0)
            return;
        const int next = static_cast<int>(std::lround(BaudClock(m_options.model) / divisor));
        if (!HostAtBaud(unitBaud) && !HostAtBaud(next))
            return;
        {
            std::lock_guard lock(m_mutex);
            m_commands.push_back(line);
        }
        m_unitBaud = next;
        return;
    }
    // Lines at a wrong rate are neither answered nor entered in m_commands.
    if (!HostAtBaud(unitBaud))
        return;  // noise at a wrong rate
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(line);
    }
    bool handled = false;
    // The unit echoes each command ahead of its answer.
    std::string out = line + "\r\n";
    out += Answer(line, handled);
    if (faults.replyDelay.count() > 0)
        std::this_thread::sleep_for(faults.replyDelay);
    Send(out);
}

std::string UnitEmulator::Answer(const std::string& command, bool& handled) {
    handled = true;
    const UnitFaults faults = Faults();
    // Prompt, model and serial number are fetched before the lock below, since the Presented
    // methods lock m_mutex themselves.
    const std::string prompt = Prompt(faults);
    const auto reply = [&](const std::string& text) {
        return text.empty() ? prompt : text + "\r\n" + prompt;
    };
    const int model = m_options.model;
    const int presentedModel = PresentedModel();
    const int presentedSerial = PresentedSerialNumber();
    bool ok = false;
    std::lock_guard lock(m_mutex);

    if (command == "RESET") {
        m_state = AcquisitionState{};
        m_state.model = model;
        m_charging = false;
        return reply(faults.resetNotOk ? "ERROR" : "OK");
    }
    if (command == "ID")
        return reply(std::to_string(presentedModel));
    if (command == "STATUS") {
        char text[96];
        std::snprintf(text, sizeof text, "KYR %d SN:%03d %s READY", presentedModel, presentedSerial,
                      m_options.firmware.c_str());
        return reply(text);
    }
    if (StartsWith(command, "SAMPLES ")) {
        const int n = Argument(command, "SAMPLES ", ok);
        if (!ok || n < 8 || n > 8192)
            return reply("ERROR");
        m_state.samples = n;
        return reply("");
    }
    if (command == "LOADSEQUENCE") {
        // From here on Run hands the bytes to HandleUploadByte until the announced length is
        // reached or the upload stalls.
        m_uploading = true;
        m_upload.clear();
        m_lastUploadByte = Clock::now();
        return reply("");
    }
    // "CALPROBE OFF" has to be tested ahead of the general "CALPROBE " below, where OFF would fail
    // as a number.
    if (command == "MEASURE" || command == "CALPROBE OFF") {
        m_state.calibrationPath = -1;
        m_state.calibrationPaths = 0;
        return reply("");
    }
    if (StartsWith(command, "CALPROBE ")) {
        const int path = Argument(command, "CALPROBE ", ok);
        if (!ok || path < 0 || path > 5)
            return reply("ERROR");
        m_state.calibrationPath = path;
        // The mask gathers the paths chosen since the last MEASURE, CALPROBE OFF or RESET, while
        // calibrationPath holds the latest: paths 0 and 2 give the mask 5.
        m_state.calibrationPaths |= 1u << path;
        return reply("");
    }
    // On the other models this falls through to the "?" for unknown commands, as SOURCE does on a
    // 2001.
    if (model == 2001 && (command == "PROBE A" || command == "PROBE B")) {
        m_state.probeSet = command == "PROBE A" ? 0 : 1;
        return reply("");
    }
    if (command == "HI VOLTAGE" || command == "LOW VOLTAGE") {
        m_state.hiVoltage = command == "HI VOLTAGE";
        return reply("");
    }
    if (model != 2001 && (command == "SOURCE ON" || command == "SOURCE OFF")) {
        m_state.sourceOn = command == "SOURCE ON";
        return reply("");
    }
    if (command == "CHARGE") {
        m_charging = true;
        m_chargeStart = Clock::now();
        return reply("");
    }
    if (command == "CHARGE STATUS") {
        // Charged means that CHARGE came after the last RESET or DISCHARGE and chargeTime has
        // passed; a second CHARGE starts the time again.
        const bool charged =
            m_charging && !faults.neverCharged && Clock::now() - m_chargeStart >= m_options.chargeTime;
        return reply(charged ? "CHARGED" : "NOT CHARGED");
    }
    if (command == "DISCHARGE") {
        m_charging = false;
        return reply("");
    }
    if (command == "RUN") {
        // The record is made at once and kept, so the channels downloaded one by one belong to the
        // same run, and settings changed in between do not affect them.
        m_record = SynthesizeRecord(m_options.scenario, m_state, m_sequence, m_rng);
        return reply("");
    }
    for (const char* head : {"VGAIN ", "CGAIN ", "SGAIN "}) {
        if (!StartsWith(command, head))
            continue;
        const int g = Argument(command, head, ok);
        if (!ok || g < 0 || g >= std::max(GainSteps(model), model == 4001 ? 1 : 8))
            return reply("ERROR");
        // The first letter selects the target: V the voltage gain, C the current gain, S both.
        if (command[0] == 'V' || command[0] == 'S')
            m_state.voltageGain = g;
        if (command[0] == 'C' || command[0] == 'S')
            m_state.currentGain = g;
        return reply("");
    }
    if (command == "RESETADC")
        return reply("");
    if (StartsWith(command, "SQUARE WAVE ")) {
        const int d = Argument(command, "SQUARE WAVE ", ok);
        // 0 must be refused, because a divisor of 0 in m_state means that the uploaded sequence
        // drives the source.
        if (!ok || d <= 0)
            return reply("ERROR");
        m_state.squareWaveDivisor = d;
        char text[64];
        std::snprintf(text, sizeof text, "SQUARE WAVE %.2f HZ", SquareWaveFrequency(model, d));
        return reply(text);
    }
    // These lines end in their own line break, so the prompt is added directly; reply would put an
    // empty line in between.
    if (command == "DCOFFSET")
        return DcOffsetLines() + prompt;
    if (StartsWith(command, "DOWNLOAD ")) {
        const int channel = Argument(command, "DOWNLOAD ", ok);
        if (!ok || channel < 0 || channel >= UnitChannelCount(model))
            return reply("ERROR");
        return DataBlock(channel);
    }
    handled = false;
    return reply("?");
}

// Called with m_mutex held.
std::string UnitEmulator::DataBlock(int channel) {
    if (m_record.empty()) {
        // No run yet: the converter's idle output, offsets only.
        AcquisitionState idle = m_state;
        idle.sourceOn = false;
        idle.model = m_options.model;
        GroundingScenario quiet = m_options.scenario;
        quiet.currentAmps = 0;
        m_record = SynthesizeRecord(quiet, idle, {}, m_rng);
    }
    const std::vector<std::int16_t>& words = m_record[static_cast<std::size_t>(channel)];
    std::string out = "DATA " + std::to_string(words.size()) + "\r\n";
    if (m_faults.missingBlock)
        return out;
    std::string block;
    // The count covers the whole block: itself, the data and the check word. Eight samples make 2
    // + 16 + 2 = 20 bytes.
    common::AppendLittleEndian(block, static_cast<std::uint16_t>(2 * words.size() + 4));
    for (std::int16_t w : words)
        common::AppendLittleEndian(block, static_cast<std::uint16_t>(w));
    std::uint8_t x = 0;
    // The check byte is the XOR of all bytes before it, count included, so the XOR over a complete
    // block is 0; the zero byte that follows does not alter that.
    for (char c : block)
        x ^= static_cast<std::uint8_t>(c);
    if (m_faults.badCheckByte)
        x ^= 0x5A;
    if (m_faults.shortBlock)
        block.resize(2 + words.size());  // half the data, no check word
    else {
        block.push_back(static_cast<char>(x));
        block.push_back('\0');
    }
    out += block;
    out += m_faults.missingTrailingByte ? ">" : "> ";
    return out;
}

// Called with m_mutex held.
std::string UnitEmulator::DcOffsetLines() const {
    const auto& d = m_options.scenario.dcOffsets;
    std::ostringstream out;
    out << "DC OFFSET MEASUREMENT\r\n"
        << "SAMPLES " << m_state.samples << "\r\n"
        << "MODEL " << m_options.model << "\r\n";
    const int model = m_options.model;
    // A 4001 has one row of eight offsets without a row number. The others have a row for each of
    // eight gains, led by its number, with four columns on a 2001 and eight on a 3001.
    if (model == 4001) {
        for (int c = 0; c < 8; ++c)
            out << (c ? " " : "") << d[0][static_cast<std::size_t>(c)];
        out << "\r\n";
    } else {
        const int columns = model == 2001 ? 4 : 8;
        for (int g = 0; g < 8; ++g) {
            out << g;
            for (int c = 0; c < columns; ++c)
                out << ' ' << d[static_cast<std::size_t>(g)][static_cast<std::size_t>(c)];
            out << "\r\n";
        }
    }
    return out.str();
}

void UnitEmulator::HandleUploadByte(std::uint8_t byte) {
    m_lastUploadByte = Clock::now();
    m_upload.push_back(byte);
    if (m_upload.size() < 2)
        return;
    // The first two bytes give the length of the whole upload, themselves and the check word
    // included, so less than 4 cannot be right.
    const std::size_t length = common::ReadLittleEndian<std::uint16_t>(m_upload).value_or(0);
    if (length < 4) {
        m_uploading = false;
        Send("ERROR LENGTH\r\n" + Prompt(Faults()));
        return;
    }
    if (m_upload.size() < length)
        return;
    m_uploading = false;
    std::uint8_t x = 0;
    // The sender's check byte is part of the sum, so an undamaged upload gives 0.
    for (std::uint8_t b : m_upload)
        x ^= b;
    UnitFaults faults = Faults();
    std::string answer;
    if (x != 0) {
        answer = "ERROR CHECK";
    } else if (faults.rejectUploads > 0) {
        answer = "ERROR TIMING";
        std::lock_guard lock(m_mutex);
        --m_faults.rejectUploads;
    } else {
        std::lock_guard lock(m_mutex);
        m_sequence.clear();
        m_state.squareWaveDivisor = 0;  // the uploaded sequence drives the source again
        // Starts after the length and stops before the check word: a length of 8 reads words at 2
        // and 4. A length of 4 is accepted and leaves an empty sequence.
        for (std::size_t i = 2; i + 3 < length; i += 2) {
            m_sequence.push_back(common::ReadLittleEndian<std::int16_t>(m_upload, i).value_or(0));
        }
        answer = "SEQUENCE OK";
    }
    m_upload.clear();
    Send(answer + "\r\n" + Prompt(faults));
}

}  // namespace kyremu
