#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

// The workers of the DC offset windows: each has the unit sample its inputs again and again,
// downloads every channel's block and reduces it to one offset in percent of full scale. A window
// and its worker share one DcCalShared: flags one side sets and the other polls, and offsets the
// worker writes whole and the window's timer reads.

struct DcCalShared {
    std::atomic<int> run{0};           ///< set by the window's start, cleared on closing
    std::atomic<int> workerActive{0};  ///< set by the worker as its first step, cleared as its last
    std::atomic<int> newData{0};       ///< set after a download pass, cleared by the window's timer
    std::atomic<int> changed{0};       ///< a gain changed (or an A/D reset was asked): set up again
    std::atomic<int> voltageGain{6}, currentGain{6}, spareGain{6};  ///< gain indexes 0-7
    std::atomic<int> resetAdc{0};  ///< model 3001: reset the A/D converters at the next set-up
    std::array<std::atomic<double>, 8> offsets{};  ///< percent of full scale, by unit channel
};

/// The shared state of each window kind; the offsets keep their values between openings.
extern DcCalShared g_DcCal;
extern DcCalShared g_DcCal3001;
extern DcCalShared g_DcCal4001;

/// Offset in percent of full scale of one downloaded block. Models 2001 and 3001: the mean sample
/// over 32768. Model 4001: the block's last word is the power of two its samples are scaled by, and
/// full scale is 2^23; the sum is taken wide enough for any shift.
double DcOffsetPercent(std::span<const std::int16_t> block, int model);

/// The workers; each returns 0 when the run flag dropped (model 2001 also after 20 failed exchanges
/// in a row).
int DcCalWorker(DcCalShared& shared);
int DcCal3001Worker(DcCalShared& shared);
int DcCal4001Worker(DcCalShared& shared);
