// The unit's line protocol on top of the channel (members of KyrCom).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "instrument/kyrcom.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"

namespace {

constexpr std::byte kCr{0x0D};
constexpr std::byte kPrompt{'>'};
constexpr int kMaxAttempts = 3;
constexpr int kPacketErrorPauseMs = 500;
constexpr int kUploadErrorPauseMs = 1500;
constexpr int kMinBurstWords = 16;
// A unit that streams without ever ending a line or a reply is cut off after this many bytes.
constexpr int kMaxSkippedBytes = 65536;

/// The unit's printable bytes: 0x20 and above taken as a signed byte, so 0x80-0xFF are dropped too.
bool IsReplyByte(std::byte b) {
    return static_cast<signed char>(b) >= 0x20;
}

/// Whether a received line (printable bytes only) is the unit's echo of `command`: the same text,
/// blanks around it aside.
bool IsEchoOf(std::string_view line, std::string_view command) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return command.empty();
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    return line == command;
}

void CopyReply(const std::string& text, std::span<char> reply) {
    if (reply.empty())
        return;
    const std::size_t n = std::min(text.size(), reply.size() - 1);
    std::memcpy(reply.data(), text.data(), n);
    reply[n] = '\0';
}

int Divisor(int unitId, int baud) {
    const double rate = static_cast<double>(static_cast<unsigned>(baud));
    if (rate <= 0)
        return 0;
    switch (unitId) {
        case 2000:
        case 2001:
        case 3001:
            return static_cast<int>(std::lround(524288.0 / rate));
        case 4001:
            return static_cast<int>(std::lround(638969.0 / rate));
        default:
            return -1;
    }
}

}  // namespace

int KyrCom::RefuseBesideMonitor(std::string_view what) {
    ReportError("KYR link is owned by the link monitor: " + std::string(what));
    return 0;
}

int KyrCom::ReadByte(std::byte& b) {
    int got = 0;
    if (!KyrReadPort(std::span<std::byte>(&b, 1), got))
        return -1;
    return got == 1 ? 1 : 0;
}

int KyrCom::SkipLine() {
    std::byte b{};
    for (int i = 0; i < kMaxSkippedBytes; ++i) {
        const int r = ReadByte(b);
        if (r <= 0)
            return r;
        if (b == kCr)
            return ReadByte(b);
    }
    return 0;
}

int KyrCom::ReadExactly(std::span<std::byte> buffer) {
    int got = 0;
    if (!KyrReadPort(buffer, got))
        return -1;
    return got == static_cast<int>(buffer.size()) ? 1 : 0;
}

int KyrCom::WriteLine(std::string_view command) {
    std::string line(command);
    line += '\n';
    int written = 0;
    return KyrWritePort(std::as_bytes(std::span(line.data(), line.size())), written) &&
                   written == static_cast<int>(line.size())
               ? 1
               : 0;
}

// --- Command exchange ----------------------------------------------------------------------------

int KyrCom::SkipToEcho(std::string_view command) {
    // The unit answers every line in order, so a reply that came after its exchange had given up
    // waiting (a busy unit or host) still sits ahead of this command's echo. Its lines are not this
    // command's echo and are dropped, through its prompt, which ends any line of an earlier reply.
    std::string line;
    std::byte b{};
    for (int i = 0; i < kMaxSkippedBytes; ++i) {
        const int r = ReadByte(b);
        if (r <= 0)
            return r;
        if (b == kPrompt) {
            line.clear();
        } else if (b == kCr) {
            if (IsEchoOf(line, command))
                return ReadByte(b);
            line.clear();
        } else if (IsReplyByte(b) && line.size() <= command.size() + kMaxReplyChars) {
            line.push_back(static_cast<char>(b));
        }
    }
    return 0;
}

int KyrCom::ExchangeOnce(std::string_view command, std::span<char> reply, int mode) {
    if (!WriteLine(command))
        return 0;
    if (mode == kSendOnly)
        return 1;
    if (SkipToEcho(command) <= 0)
        return 0;
    std::string text;
    std::byte b{};
    for (int i = 0; i < kMaxSkippedBytes; ++i) {
        if (ReadByte(b) <= 0)
            return 0;
        if (b == kPrompt) {
            if (ReadByte(b) <= 0)
                return 0;
            CopyReply(text, reply);
            return 1;
        }
        if (IsReplyByte(b) && static_cast<int>(text.size()) < kMaxReplyChars)
            text.push_back(static_cast<char>(b));
    }
    return 0;
}

int KyrCom::SendCommand(std::string_view command, std::span<char> reply, int mode) {
    if (!reply.empty())
        reply[0] = '\0';
    if (!CallerOwnsLink())
        return RefuseBesideMonitor(command);
    const std::string cmd(command);
    for (int attempt = 1;; ++attempt) {
        if (ExchangeOnce(command, reply, mode))
            return 1;
        // The link monitor's probes fail every 100 ms while no unit answers: the link picture
        // shows that, and the status field keeps what the rest of the program has to say unless
        // the link's error reports are switched on.
        if (g_ReportCommErrors || m_monitorThread.load() != std::this_thread::get_id())
            SetStatusText("KYR Command " + cmd);
        if (!ReopenPortWithRetry())
            return 0;
        if (g_DeveloperTree)
            SpeakStatus("Port Reset", 1);
        if (mode != kSendWithRetries)
            return 0;
        if (attempt >= kMaxAttempts) {
            const std::string text = common::CFormat("Comm Error - Command %s", cmd.c_str());
            {
                std::lock_guard lock(m_textMutex);
                m_lastError = text;
            }
            SetStatusText(text);
            NotifySoundEffect(6);
            return 0;
        }
    }
}

// --- Text lines ----------------------------------------------------------------------------------

int KyrCom::TransmitLine(std::string_view command) {
    if (!CallerOwnsLink())
        return RefuseBesideMonitor(command);
    const std::string cmd(command);
    KyrPurgeRxPort();
    if (!WriteLine(command)) {
        ReportError(common::CFormat("Error in TransmitLine. Command = %s", cmd.c_str()));
        return 0;
    }
    const int r = SkipLine();
    if (r < 0) {
        ReportError(common::CFormat("Error in TransmitLine. Command = %s", cmd.c_str()));
        return 0;
    }
    if (r == 0) {
        ReportError(common::CFormat("Timeout in TransmitLine. Command = %s", cmd.c_str()));
        return 0;
    }
    return 1;
}

int KyrCom::ReceiveLine(std::span<char> buffer) {
    if (buffer.empty())
        return -1;
    if (!CallerOwnsLink())
        return RefuseBesideMonitor("ReceiveLine") - 1;
    std::size_t stored = 0;
    buffer[0] = '\0';
    std::byte b{};
    while (stored + 1 < buffer.size()) {
        const int r = ReadByte(b);
        if (r < 0) {
            buffer[stored] = '\0';
            ReportError("Error in ReceiveLine");
            return -1;
        }
        if (r == 0) {
            buffer[stored] = '\0';
            ReportError("Timeout error ReceiveLine");
            return -1;
        }
        if (b == kCr)
            break;
        if (IsReplyByte(b))
            buffer[stored++] = static_cast<char>(b);
    }
    buffer[stored] = '\0';
    return static_cast<int>(stored) + 1;
}

// --- Data blocks ---------------------------------------------------------------------------------

int KyrCom::XorChecksum(std::span<const std::byte> bytes, int start, int nWords) {
    unsigned x = static_cast<unsigned>(start) & 0xFFu;
    const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(std::max(0, nWords)) * 2);
    for (std::size_t i = 0; i < n; ++i)
        x ^= std::to_integer<unsigned>(bytes[i]);
    return static_cast<int>(x);
}

int KyrCom::RequestDataPacket(std::string_view command, std::span<std::int16_t> words) {
    if (!CallerOwnsLink())
        return RefuseBesideMonitor(command);
    const std::string cmd(command);
    const auto fail = [&](const std::string& text) {
        ReportErrorWithPause(text, kPacketErrorPauseMs);
        return 0;
    };
    const auto error = [&] {
        return fail(common::CFormat("Error in RequestDataPacket. Command: %s", cmd.c_str()));
    };
    const auto timeout = [&] {
        return fail(common::CFormat("Timeout in RequestDataPacket. Command: %s", cmd.c_str()));
    };

    KyrPurgeRxPort();
    if (!WriteLine(command))
        return error();
    for (int line = 0; line < 2; ++line) {
        const int r = SkipLine();
        if (r < 0)
            return error();
        if (r == 0)
            return timeout();
    }
    std::array<std::byte, 2> length{};
    int r = ReadExactly(length);
    if (r < 0)
        return error();
    if (r == 0)
        return timeout();
    const auto lengthWord = static_cast<std::int16_t>(std::to_integer<unsigned>(length[0]) |
                                                      (std::to_integer<unsigned>(length[1]) << 8));
    const int n = lengthWord / 2 - 2;
    if (n < 1 || n > static_cast<int>(words.size()))
        return fail(common::CFormat("Invalid nret in RequestDataPacket: %d", n));

    // Every chunk must bring all the bytes the length word announced; a short block is not data.
    std::vector<std::byte> data(static_cast<std::size_t>(n) * 2);
    for (int first = 0; first < n; first += kChunkWords) {
        const int count = std::min(kChunkWords, n - first);
        r = ReadExactly(std::span(data).subspan(static_cast<std::size_t>(first) * 2,
                                                static_cast<std::size_t>(count) * 2));
        if (r < 0)
            return error();
        if (r == 0)
            return timeout();
    }
    std::array<std::byte, 2> check{};
    r = ReadExactly(check);
    if (r < 0)
        return error();
    if (r == 0)
        return timeout();
    std::array<std::byte, 2> trailer{};
    int ignored = 0;
    KyrReadPort(trailer, ignored);

    int x = XorChecksum(check, 0, 1);
    x = XorChecksum(length, x, 1);
    x = XorChecksum(data, x, n);
    if (x != 0)
        return fail("Parity Error in RequestDataPacket");
    for (int i = 0; i < n; ++i) {
        const auto lo = std::to_integer<unsigned>(data[static_cast<std::size_t>(i) * 2]);
        const auto hi = std::to_integer<unsigned>(data[static_cast<std::size_t>(i) * 2 + 1]);
        words[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(lo | (hi << 8));
    }
    return n;
}

int KyrCom::TransmitDataPacket(std::span<const std::int16_t> words) {
    if (!CallerOwnsLink())
        return RefuseBesideMonitor("TransmitDataPacket");
    const auto fail = [&](const std::string& text) {
        ReportErrorWithPause(text, kUploadErrorPauseMs);
        return 0;
    };
    const auto error = [&] { return fail("Error in TransmitDataPacket"); };

    std::vector<std::byte> data(words.size() * 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto w = static_cast<std::uint16_t>(words[i]);
        data[2 * i] = std::byte(w & 0xFF);
        data[2 * i + 1] = std::byte(w >> 8);
    }
    const auto lengthWord = static_cast<std::uint16_t>(2 * words.size() + 4);
    const std::array<std::byte, 2> length = {std::byte(lengthWord & 0xFF), std::byte(lengthWord >> 8)};
    const int x = XorChecksum(data, XorChecksum(length, 0, 1), static_cast<int>(words.size()));
    const std::array<std::byte, 2> check = {std::byte(static_cast<unsigned>(x)), std::byte{0}};

    const auto write = [&](std::span<const std::byte> bytes) {
        int written = 0;
        return KyrWritePort(bytes, written) && written == static_cast<int>(bytes.size());
    };
    if (!write(length))
        return error();
    // The unit takes the block in bursts with pauses between them; the pacing is the unit's, so it is
    // not scaled with the link's time base.
    const std::size_t total = words.size();
    for (std::size_t first = 0; first < total;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_burstPause));
        const std::size_t count = std::min(static_cast<std::size_t>(m_burstSize), total - first);
        if (!write(std::span(data).subspan(first * 2, count * 2)))
            return error();
        first += count;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(m_burstPause));
    if (!write(check))
        return error();

    std::string text;
    std::byte b{};
    for (int i = 0; i < kMaxSkippedBytes; ++i) {
        const int r = ReadByte(b);
        if (r < 0)
            return error();
        if (r == 0)
            return fail("Timeout in TransmitDataPacket");
        if (b == kPrompt) {
            ReadByte(b);
            if (text.find("OK") == std::string::npos)
                return fail(common::CFormat("Error in TransmitDataPacket: %s", text.c_str()));
            return 1;
        }
        if (IsReplyByte(b) && static_cast<int>(text.size()) < kMaxReplyChars)
            text.push_back(static_cast<char>(b));
    }
    return fail("Timeout in TransmitDataPacket");
}

void KyrCom::ResetBurstParameters() {
    m_burstSize = kBurstWords;
    m_burstPause = kBurstPauseMs;
}

int KyrCom::HalveBurstSize() {
    if (m_burstSize < kMinBurstWords)
        return 0;
    m_burstSize /= 2;
    m_burstPause *= 2;
    return 1;
}

int KyrCom::UploadBridgeSequence(std::span<const std::int16_t> words) {
    SetStatusText("Uploading Bridge Sequence...");
    for (;;) {
        if (!SendCommand("LOADSEQUENCE", {}, kSendWithRetries))
            break;
        if (TransmitDataPacket(words)) {
            SetStatusText("");
            return 1;
        }
        if (!HalveBurstSize())
            break;
        SpeakStatus(common::CFormat("Burst Packet Size %d", m_burstSize), 1);
    }
    SetStatusText("Bridge control sequence upload failed");
    KyrMessageBox("Bridge control sequence upload failed");
    return 0;
}

// --- Baud rate -----------------------------------------------------------------------------------

int KyrCom::UpdateBaudRate() {
    if (iKyrComType == 0 || m_targetBaud.load() == m_currentBaud.load())
        return 1;
    if (!CallerOwnsLink())
        return RefuseBesideMonitor("UpdateBaudRate");
    m_currentBaud = m_targetBaud.load();
    const int divisor = Divisor(iUserKyrUnitID, m_currentBaud);
    if (divisor < 0) {
        SetStatusText("Invalid Kyr Unit ID in UpdateBaudRate()");
        return 0;
    }
    SendCommand(common::CFormat("BAUDRATE %d", divisor), {}, kSendOnly);
    SetBaudRate();
    NotifyConnectionStatus(0);
    return 1;
}

// --- Unit identity -------------------------------------------------------------------------------

int KyrCom::QueryUnitIdentity() {
    // The identity is asked for right after a probe whose time-out is short; a reply that comes
    // later than that is still an answer, so the two exchanges wait as long as a busy unit may take.
    const int previousTimeout = SetTimeout(kIdentityTimeoutMs);
    std::array<char, 128> reply{};
    const int answered = SendCommand("ID", reply, kSendOnce);
    if (answered) {
        // A unit that answers without a usable model number is taken for the first model.
        const long id = std::strtol(reply.data(), nullptr, 10);
        g_DetectedUnitID = id >= 1001 ? static_cast<int>(id) : 2001;
        reply.fill('\0');
        if (SendCommand("STATUS", reply, kSendOnce)) {
            const std::string text(reply.data());
            std::string upper = text;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const std::size_t at = upper.find("VERSION");
            if (at != std::string::npos)
                g_FirmwareVersion.Set(text.substr(at, 14));
        }
    } else {
        // No answer is no model: the identity stays unknown until the unit answers.
        g_DetectedUnitID = 0;
    }
    SetTimeout(previousTimeout);
    return answered;
}

int KyrCom::CheckSerialNumber() {
    if (iKyrComType != 2)
        return 1;
    const int deviceSerial = FindUsbDevice();
    if (deviceSerial <= 0 || deviceSerial == g_EnteredSerialNumber)
        return 1;
    const std::string question = common::CFormat(
        "User specified serial number (%03d) does not match serial number of KYR (%03d)\r\nContinue?",
        static_cast<int>(g_EnteredSerialNumber), deviceSerial);
    return KyrMessageBox(question, platform::MessageButtons::YesNo, platform::MessageIcon::Question) ==
                   platform::MessageResult::Yes
               ? 1
               : 0;
}
