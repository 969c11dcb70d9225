#pragma once

#include "instrument/calibration/diagnplot.h"

struct DiagnBlocks;

/// The four displays of the diagnostics window of models 2001 and 3001 made from the latest red
/// and green blocks: time traces started at the red channel's rising mid-level crossing, averaged
/// spectra, and the magnitude or phase of the averaged transfer function red / green.
class DiagnDisplay {
public:
    enum Mode { kTime = 0, kSpectrum = 1, kTransferMagnitude = 2, kTransferPhase = 3 };

    /// Changes the display; the averages start again.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    /// Average count n > 0: new data enters with weight 1/n and the averages start again; other
    /// counts change nothing (false).
    bool SetAverageCount(int n) { return m_spectra.SetAverageCount(n); }
    double Weight() const { return m_spectra.Weight(); }

    /// Fills `plot` from one acquisition (spectra and transfers enter the averages): P points with x
    /// from 0 to P, five horizontal and four vertical divisions, both traces shown. The transfer
    /// displays carry the title "no signal" when the green channel has no power in any bin (its
    /// bins without power plot as 0). False when the blocks hold fewer than 4 samples.
    bool Prepare(const DiagnBlocks& blocks, DiagnPlot& plot);
    /// The vertical ranges of the traces for the vertical scale `percent` (100: full scale) and the
    /// record length `samples`.
    void SetRanges(DiagnPlot& plot, double percent, int samples) const;

private:
    int m_mode = kTime;
    DiagnSpectra m_spectra;
};
