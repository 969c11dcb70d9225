#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "instrument/terminalring.h"

class CxDialog;

namespace platform {
class SerialPort;
class UsbDevice;
}  // namespace platform

/// Send modes of KyrCom::SendCommand.
enum KyrSendMode : int {
    kSendOnce = 0,         ///< one attempt
    kSendWithRetries = 1,  ///< up to three attempts with a port reopen between them
    kSendOnly = 2,         ///< write the line and read nothing
};

/// The byte channel to the KYR unit over a serial port or the USB serial converter, and the unit's
/// line protocol on top of it: echoed command lines ended by the prompt '>', length-prefixed blocks
/// of 16-bit words with an XOR check, paced uploads and the baud-rate switch.
///
/// One instance exists (g_KyrCom). It takes no lock: the thread that owns the link (the link monitor
/// while it runs, otherwise the worker that stopped it) is the only one that talks through it.
/// Operations return 1 (or a count) on success and 0 on failure, and report their own failures.
class KyrCom {
public:
    static constexpr int kDefaultTimeoutMs = 2000;
    static constexpr int kMaxPorts = 16;
    static constexpr unsigned kQueueSize = 16384;
    static constexpr int kBurstWords = 32;
    static constexpr int kBurstPauseMs = 8;
    static constexpr int kMaxReplyChars = 127;
    static constexpr int kChunkWords = 256;
    /// Time-out of the identity exchanges: long enough for a unit or host held up by load, short
    /// enough that both exchanges end within the 2 s a stop request waits for the link monitor.
    static constexpr int kIdentityTimeoutMs = 600;

    KyrCom();
    ~KyrCom();
    KyrCom(const KyrCom&) = delete;
    KyrCom& operator=(const KyrCom&) = delete;

    // --- Channel ---------------------------------------------------------------------------------

    /// Opens the serial port or the unit's USB device at the current baud rate; 1 when open.
    int OpenChannel();
    /// Closes whichever handle is open.
    void ClosePort();
    /// Closes and reopens at the current baud rate.
    int SetBaudRate();
    /// Applies a time-out (0 or less: the default) and returns the time-out that was current before.
    int SetTimeout(int milliseconds);
    int SetSerialTimeout(int milliseconds);
    int SetUsbTimeout(int milliseconds);
    int KyrPurgeRxPort();
    /// Reads up to buffer.size() bytes within the current time-out; nonzero when the call succeeded
    /// (a time-out succeeds with fewer bytes).
    int KyrReadPort(std::span<std::byte> buffer, int& bytesRead);
    int KyrWritePort(std::span<const std::byte> data, int& bytesWritten);
    /// Entry `index` of the baud-rate table of the link type and unit model, 0 past the end.
    int GetBaudRateTableEntry(int index) const;
    /// Moves the current baud rate to the next table entry and reopens (hunting for a silent unit).
    void StepBaudRate();
    /// Serial link: switches to the configured port when it differs from the open one.
    void CheckPortChange();
    /// Rebuilds the list of serial ports that can be opened.
    void ScanSerialPorts();
    /// Finds the unit among the USB devices; returns the serial number of its description (0 = none).
    int FindUsbDevice();
    int ReopenUsbDevice();
    /// Reopens the link after a failed exchange: the USB device up to 40 times 250 ms apart, or the
    /// serial port once.
    int ReopenPortWithRetry();
    int ResetUsbPort(int showMessages);

    // --- Protocol --------------------------------------------------------------------------------

    /// Sends a command line and collects the reply text; the reply buffer, when not empty, receives at
    /// most reply.size() - 1 characters and a terminating NUL.
    int SendCommand(std::string_view command, std::span<char> reply, int mode);
    /// Purges, sends the line and skips its echo; the answer is then read with ReceiveLine.
    int TransmitLine(std::string_view command);
    /// Reads one text line; returns the stored length + 1, or -1 on error.
    int ReceiveLine(std::span<char> buffer);
    /// Sends the command and reads one data block into `words`; returns the word count, 0 on failure.
    int RequestDataPacket(std::string_view command, std::span<std::int16_t> words);
    /// Sends one upload block in paced bursts and checks the unit's "OK".
    int TransmitDataPacket(std::span<const std::int16_t> words);
    /// "LOADSEQUENCE" and the sequence block, halving the burst size after each failure.
    int UploadBridgeSequence(std::span<const std::int16_t> words);
    void ResetBurstParameters();
    /// Halves the burst and doubles the pause; 0 when the burst is already below 16 words.
    int HalveBurstSize();
    /// `start` XOR every byte of `bytes` (2 * nWords of them), as an 8-bit value.
    static int XorChecksum(std::span<const std::byte> bytes, int start, int nWords);
    /// Switches the unit and the host side to the target baud rate when they differ.
    int UpdateBaudRate();

    // --- Unit identity ---------------------------------------------------------------------------

    /// Reads the model ("ID") and firmware ("STATUS") of the unit that just answered, waiting up to
    /// kIdentityTimeoutMs for each reply. 1 when the unit answered "ID" (a reply without a model
    /// number of 1001 or more reads as 2001); 0 when it did not, leaving the model unknown (0).
    int QueryUnitIdentity();
    /// USB link: asks whether to go on when the unit's serial number differs from the one entered.
    int CheckSerialNumber();

    // --- Settings and state ----------------------------------------------------------------------

    int CurrentBaudRate() const { return m_currentBaud; }
    void SetCurrentBaudRate(int baud) { m_currentBaud = baud; }
    int TargetBaudRate() const { return m_targetBaud; }
    void SetTargetBaudRate(int baud) { m_targetBaud = baud; }
    int CurrentTimeout() const { return m_currentTimeout; }
    int BurstSize() const { return m_burstSize; }
    int BurstPause() const { return m_burstPause; }
    int UsbSerialNumber() const { return m_usbSerialNumber; }
    int UsbDeviceIndex() const { return m_usbDeviceIndex; }
    int CtsFlowControl() const { return m_ctsFlowControl; }
    void SetCtsFlowControl(int cts) { m_ctsFlowControl = cts; }
    std::string OpenPortName() const;
    std::string ConfiguredPortName() const;
    void SetConfiguredPortName(std::string name);
    std::vector<std::string> PortList() const;
    std::string LastErrorText() const;
    bool IsOpen() const { return m_serial || m_usb; }
    /// The serial link's last open failed because no port of that name exists (or none is set):
    /// hunting baud rates on it is pointless until the port comes or another is chosen.
    bool SerialPortMissing() const { return m_serialPortMissing.load(); }
    /// The argument of the connection line's hook (LinkHooks) while the serial port is missing.
    static constexpr int kPortMissing = -1;

    /// Scales every wait and time-out of the link (1 in the program). Tests against the unit emulator
    /// shrink it so that a silent unit costs milliseconds; the protocol's constants stay as they are.
    void SetTimeScale(double scale) { m_timeScale = scale; }
    double TimeScale() const { return m_timeScale; }
    /// Scales the time-outs apart from the other waits (by default they follow the time scale).
    /// A time-out bounds a wait for an answer and ends early when it comes: tests that shrink every
    /// pause can keep time-outs long enough that a unit whose thread a busy machine holds up does
    /// not pass for a silent one, and keep the link's time-outs in their proportions (the monitor's
    /// probe wait against the bound of a stop request).
    void SetTimeoutScale(double scale) { m_timeoutScale = scale; }
    /// Milliseconds of the link's time base after scaling (at least 1 for a positive value).
    std::chrono::milliseconds Scaled(int milliseconds) const;
    /// A time-out of the link's time base after scaling (at least 1 for a positive value).
    std::chrono::milliseconds ScaledTimeout(int milliseconds) const;
    /// Waits `milliseconds` of the link's time base.
    void Pause(int milliseconds) const;

    /// The link monitor marks its thread while it runs; exchanges and every call that opens, closes
    /// or touches the port from any other thread are refused then (they return 0), so that a caller
    /// whose stop request timed out cannot talk beside the monitor or close the port under it.
    void SetMonitorThread(std::thread::id id) { m_monitorThread.store(id); }
    bool CallerOwnsLink() const;
    /// One read or write of the open link: `serial` or `usb` moves the bytes and returns their
    /// count, negative on failure, into `count`. 0 when the caller does not own the link, on a
    /// failure, and after a message naming `caller` for an invalid link type.
    int TransferPort(const char* caller, int& count, const std::function<int(platform::SerialPort&)>& serial,
                     const std::function<int(platform::UsbDevice&)>& usb);

    // --- Debug terminal ----------------------------------------------------------------------------

    /// The "KYR_TERMINAL" form: command lines typed to the unit and everything it sends, read by a
    /// reader thread while the form is open. 1 when closed with OK; 0 otherwise (also without the
    /// form file). The caller stops the link monitor first.
    int RunDebugTerminal();
    /// The terminal's reader: received bytes into the ring until m_terminalStop is set; 0.
    int TerminalReaderThread();
    /// The ring's lines into the form's received-text box.
    void ShowTerminalText(CxDialog& form);
    TerminalRing& TerminalText() { return m_terminalRing; }

    /// Debug terminal reader: stop request and running flag.
    std::atomic<int> m_terminalStop{0};
    std::atomic<int> m_terminalReaderRunning{0};

private:
    int OpenSerial();
    int OpenUsb();
    /// Reports a link error while reporting is on: last error text, status field, optionally speech.
    void ReportError(const std::string& text, bool speak = false);
    void ReportErrorWithPause(const std::string& text, int pauseMs);
    int ConfigureUsbDevice();
    int ExchangeOnce(std::string_view command, std::span<char> reply, int mode);
    int WriteLine(std::string_view command);
    /// 1 = one byte read, 0 = no byte within the time-out, -1 = the read failed.
    int ReadByte(std::byte& b);
    int SkipLine();
    /// Reads up to and past the echo of `command` (its carriage return and one more byte), dropping
    /// what earlier replies left ahead of it; 1 found, 0 time-out, -1 the read failed.
    int SkipToEcho(std::string_view command);
    int ReadExactly(std::span<std::byte> buffer);
    int RefuseBesideMonitor(std::string_view what);

    std::unique_ptr<platform::SerialPort> m_serial;
    std::unique_ptr<platform::UsbDevice> m_usb;
    std::atomic<int> m_usbDeviceIndex{-1};
    int m_ctsFlowControl = 0;
    int m_defaultTimeout = kDefaultTimeoutMs;
    std::atomic<int> m_currentTimeout{kDefaultTimeoutMs};
    int m_serialTimeout = kDefaultTimeoutMs;
    int m_burstSize = kBurstWords;
    int m_burstPause = kBurstPauseMs;
    unsigned m_inputQueueSize = kQueueSize;
    unsigned m_outputQueueSize = kQueueSize;
    // Read by other threads (the connection line, the options dialog) while the owner changes them.
    std::atomic<int> m_usbSerialNumber{0};
    std::atomic<int> m_currentBaud{38400};
    std::atomic<int> m_targetBaud{57600};
    double m_timeScale = 1.0;
    double m_timeoutScale = 0;  ///< 0: the time scale
    std::atomic<std::thread::id> m_monitorThread{};
    std::atomic<bool> m_serialPortMissing{false};

    mutable std::mutex m_textMutex;  // guards the texts below, read by other threads
    std::vector<std::string> m_portList;
    // No port until one is chosen: a port name of another system ("COM1") names no port here.
    std::string m_openPortName;
    std::string m_configuredPortName;
    std::string m_lastError;
    TerminalRing m_terminalRing;
};

/// The one channel; created at start-up before the main window, deleted at exit after the link
/// monitor has stopped.
extern KyrCom* g_KyrCom;
