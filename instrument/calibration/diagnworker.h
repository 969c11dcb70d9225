#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The worker of the diagnostics window of models 2001 and 3001 (and of its model 4001 variant):
// it sets the unit's relays, gains and input mode, runs one acquisition after another and downloads
// the two channels the window shows. Window and worker share one DiagnShared: settings the window
// writes and the worker reads at its next set-up or download, flags one side sets and the other
// polls, and the latest two blocks behind a lock.

/// The latest blocks of the red and the green channel, as many words as samples were in use.
struct DiagnBlocks {
    std::vector<std::int16_t> red, green;
    /// -1: raw 16-bit counts (models 2001 and 3001). 0 or more (model 4001): each word stands for
    /// word x 2^shift counts on a full scale of 2^23.
    int redShift = -1, greenShift = -1;

    /// The block's values in counts of a 16-bit full scale (32768 is full scale for every model).
    static std::vector<double> Counts(const std::vector<std::int16_t>& words, int shift);
};

struct DiagnShared {
    std::atomic<int> run{0};           ///< set by the window's start, cleared on closing
    std::atomic<int> workerActive{0};  ///< set by the worker's start, cleared as its last step
    std::atomic<int> changed{0};       ///< a setting the set-up sends changed: set the unit up again
    std::atomic<int> newData{0};       ///< an acquisition waits for the display
    std::atomic<int> stop{0};          ///< the window's Stop: acquire without handing data over
    std::atomic<int> resetAdc{0};      ///< model 3001: reset the A/D converters at the next set-up
    std::atomic<int> charge{0}, highVoltage{0};
    std::atomic<int> charged{0};  ///< the unit's last answer to "CHARGE STATUS"
    std::atomic<int> mode{0};     ///< position in the mode list: measurement or a calibration probe
    std::atomic<char> probe{'A'};
    std::atomic<int> voltageGain{3}, currentGain{3}, spareGain{3};  ///< gain indexes 0-7
    std::atomic<int> redChannel{0}, greenChannel{0};
    std::atomic<int> samples{512};        ///< samples of the acquisitions in progress
    std::atomic<int> targetSamples{512};  ///< samples the next set-up asks for
    std::atomic<int> plotPoints{256};

    /// Hands the blocks of one acquisition to the window (they replace the previous ones).
    void Publish(const DiagnBlocks& blocks);
    /// Copies the latest blocks; false while there are none (before the first acquisition and
    /// after the worker has ended).
    bool TakeBlocks(DiagnBlocks& out) const;
    /// The worker's end: no blocks any more.
    void DropBlocks();
    /// Waits until the display has taken the last data (new-data flag clear) or the run ends.
    void WaitForDisplay();
    /// The display took the data: clears the new-data flag and wakes a worker waiting for it.
    void DisplayTaken();
    /// Clears the run flag and wakes a worker waiting for the display.
    void EndRun();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_displayed;
    bool m_present = false;
    DiagnBlocks m_blocks;
};

/// The shared state of the diagnostics window of models 2001 and 3001.
extern DiagnShared g_Diagn;

/// Runs the acquisition loop of `model` (2001, 3001 or 4001; none for another value) between
/// stopping and restarting the link monitor, ends with two "RESET"s (unless the unit stopped
/// answering) and drops the blocks; 0.
int DiagnWorker(DiagnShared& shared, int model);
