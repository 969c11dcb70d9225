#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

/// The acquisition side of the model 4001 diagnostics window: the worker that alone talks to the
/// unit while the window is open, and everything the window shares with it. Settings and flags are
/// single atomic words that one side writes and the other reads; the last record is handed over
/// under a lock. The worker sets the relays and the input mode, runs one acquisition after another,
/// downloads the red and the green channel and converts each block to volts or amperes on arrival.
/// Before each acquisition it waits (without spinning) until the window has taken the last record.
class Diagn4001Worker {
public:
    static constexpr int kMaxSamples = 1024;
    static constexpr int kSequenceLength = 2048;
    static constexpr int kChannels = 8;
    static constexpr int kMeasurementMode = 6;  ///< modes 0-5 pick the calibration probe of that channel

    /// One acquisition of the two displayed channels, converted with the factors in use when it came.
    struct Record {
        int samples = 0;
        int redChannel = 0, greenChannel = 0;
        int redShift = 0, greenShift = 0;  ///< the shift words the unit sent with each block
        std::vector<double> red, green;    ///< volts (channels 0-5) or amperes (6 and 7)
    };

    // --- Shared with the window -------------------------------------------------------------------
    std::atomic<int> run{0};           ///< set before the worker starts; cleared by RequestEnd
    std::atomic<int> workerActive{0};  ///< set before the worker starts; cleared as its last step
    std::atomic<int> changed{0};       ///< relays, mode or record length changed: set up again
    std::atomic<int> stop{0};          ///< 1 after "Stop": acquisitions go on but are not handed over
    std::atomic<int> dataValid{0};     ///< the first record has been handed over
    std::atomic<int> charge{0}, highVoltage{0};
    std::atomic<int> charged{0};      ///< the unit's last answer to "CHARGE STATUS"
    std::atomic<int> sourceBox{0};    ///< the window's "Source Drive" box
    std::atomic<int> sourceDrive{0};  ///< what the source is driven with: follows the box in the
                                      ///< developer layout only
    std::atomic<int> developer{0};    ///< developer layout: the test source may be switched on
    std::atomic<int> mode{kMeasurementMode};
    std::atomic<int> redChannel{0}, greenChannel{7};
    std::atomic<int> targetSamples{kMaxSamples};
    std::atomic<int> samples{kMaxSamples};  ///< record length in use
    /// Physical units per raw count of each channel (the CT factor follows the CT gain at once).
    std::array<std::atomic<double>, kChannels> channelFactor{};

    /// The record waiting for display, if any; taking it lets the worker acquire again.
    bool TakeRecord(Record& out);
    /// True while a record waits for the display.
    bool Pending() const { return m_pending.load() != 0; }
    /// Clears the run flag and wakes a worker that waits for the display.
    void RequestEnd();

    /// The worker's body: runs until the run flag drops, then resets the unit and hands the link
    /// back to the link monitor. Returns 0.
    int AcquireLoop();

    /// The test source's drive sequence: +1 for 40 words, then -1 and +1 by turns for 41 words each.
    static std::vector<std::int16_t> BuildSourceSequence();

private:
    /// Switches the source when the box differs from what was last acted on (worker thread only).
    void ApplySourceDrive();
    /// One channel's block of `n` samples and its shift word; false unless it came whole.
    bool Download(int channel, int n, std::vector<double>& out, int& shift) const;
    /// Hands `record` over to the display.
    void HandOver(Record record);
    /// Waits until the window took the record handed over last, or the run flag dropped.
    void WaitForDisplay();

    std::atomic<int> m_pending{0};
    mutable std::mutex m_mutex;  // guards m_record; with m_wake, the wait for the display
    std::condition_variable m_wake;
    Record m_record;
    int m_sourceActedOn = 0;  // worker thread only
};
