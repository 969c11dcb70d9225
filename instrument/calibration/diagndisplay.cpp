/*
 * Turns one pair of raw blocks into plot points for the selected display. Prepare brings both
 * blocks to a common count scale, then either cuts a triggered window out of them or passes them
 * through the running averages in m_spectra. SetRanges sets the vertical limits separately, so a
 * scale change needs no new data and does not touch the averages.
 */
#include "instrument/calibration/diagndisplay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "instrument/calibration/diagnworker.h"

namespace {

constexpr double kCountsPerPercent = 327.68;  // 100 percent is 32768 counts
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

void DiagnDisplay::SetMode(int mode) {
    m_mode = std::clamp(mode, 0, 3);
    // Spectra and transfers share the stored green power, so averages from one display must not
    // run on into the other.
    m_spectra.Clear();
}

bool DiagnDisplay::Prepare(const DiagnBlocks& blocks, DiagnPlot& plot) {
    // The shorter block sets the length, so indexing either one up to n stays in range.
    const int n = static_cast<int>(std::min(blocks.red.size(), blocks.green.size()));
    if (n < 4)
        return false;
    const std::vector<double> red = DiagnBlocks::Counts(blocks.red, blocks.redShift);
    const std::vector<double> green = DiagnBlocks::Counts(blocks.green, blocks.greenShift);
    plot.showTrace1 = plot.showTrace2 = 1;
    plot.hDivisions = 5;
    plot.vDivisions = 4;
    plot.title.clear();
    plot.text1.clear();
    plot.text2.clear();
    if (m_mode == kTime) {
        // Only half the record is plotted, which leaves room to start late: with n = 1024, p is
        // 512, the trigger m is at most 512 and the last index read is 512 + 511 = 1023. Without a
        // crossing m equals p and the second half is shown.
        const int p = n / 2;
        // Raw counts find their mid level in whole counts, as the unit's words are.
        const int m =
            blocks.redShift < 0
                ? DiagnTrigger(std::span<const std::int16_t>(blocks.red.data(), static_cast<std::size_t>(n)),
                               p)
                : DiagnTrigger(std::span<const double>(red.data(), static_cast<std::size_t>(n)), p);
        plot.Resize(p);
        for (int j = 0; j < p; ++j) {
            const auto i = static_cast<std::size_t>(j), k = static_cast<std::size_t>(m + j);
            plot.x[i] = j;
            plot.trace1[i] = red[k];
            plot.trace2[i] = green[k];
        }
    } else if (m_mode == kSpectrum) {
        std::vector<double> r, g;
        m_spectra.Spectra(std::span<const double>(red.data(), static_cast<std::size_t>(n)),
                          std::span<const double>(green.data(), static_cast<std::size_t>(n)), r, g);
        plot.Resize(static_cast<int>(r.size()));
        for (std::size_t k = 0; k < r.size(); ++k) {
            plot.x[k] = static_cast<double>(k);
            plot.trace1[k] = r[k];
            plot.trace2[k] = g[k];
        }
    } else {
        std::vector<std::complex<double>> h;
        std::vector<bool> hasSignal;
        m_spectra.Transfer(std::span<const double>(red.data(), static_cast<std::size_t>(n)),
                           std::span<const double>(green.data(), static_cast<std::size_t>(n)), h, hasSignal);
        plot.Resize(static_cast<int>(h.size()));
        for (std::size_t k = 0; k < h.size(); ++k) {
            plot.x[k] = static_cast<double>(k);
            const double value =
                m_mode == kTransferMagnitude ? std::abs(h[k]) : std::arg(h[k]) * kDegreesPerRadian;
            plot.trace1[k] = plot.trace2[k] = value;
        }
        // The title appears only if no bin at all had green power; single empty bins just plot as
        // 0.
        if (std::none_of(hasSignal.begin(), hasSignal.end(), [](bool b) { return b; }))
            plot.title = "no signal";
    }
    plot.xMin = 0;
    plot.xMax = plot.points;
    return true;
}

void DiagnDisplay::SetRanges(DiagnPlot& plot, double percent, int samples) const {
    double lo = 0, hi = 0;
    switch (m_mode) {
        case kTime:
            lo = -kCountsPerPercent * percent, hi = kCountsPerPercent * percent;
            break;
        case kSpectrum:
            // The limit grows with the record length: 1024 samples at 100 percent give 1024 x
            // 32768 = 33554432.
            hi = samples * kCountsPerPercent * percent;
            break;
        case kTransferMagnitude:
            hi = percent;
            break;
        default:
            // At 100 percent this is -180 to 180 degrees, the whole span that std::arg can yield.
            lo = -1.8 * percent, hi = 1.8 * percent;
            break;
    }
    plot.y1Min = plot.y2Min = lo;
    plot.y1Max = plot.y2Max = hi;
}
