#pragma once

/// The ground model's controls of the multilayer soil (complex images and soil interpretation), in
/// the order the ground-system file keeps them, with the program's defaults.
struct MultilayerSoilControls {
    /// The permissible ranges of the three complex-image controls.
    static constexpr int kFewestImages = 4;
    static constexpr int kMostImages = 12;
    static constexpr int kFewestSamples = 100;
    static constexpr int kMostSamples = 10000;
    static constexpr double kSmallestRangeFactor = 0.5;
    static constexpr double kLargestRangeFactor = 20.0;

    int nComplexImages = 8;           ///< images kept per kernel component; permissible 4 to 12
    int nKernelSamples = 200;         ///< samples of each kernel; permissible 100 to 10000
    double dKernelRangeFactor = 3.0;  ///< largest sampled wavenumber per inverse layer thickness; 0.5 to 20
    int iUseStoredModel = 0;          ///< on/off switch written by the soil interpretation
    int nInterpretationLayers = 2;    ///< layers the soil interpretation fits, 2 or 3
    int nSyntheticLayers = 2;         ///< 1 to 4
    int iRangeSearch = 1;             ///< 1 lets the complex-image set-up search its kernel range

    /// The number of complex images, kernel samples and the range factor back to their defaults (the
    /// search switch stays).
    void SetDefaultSoilControls();
    /// 1 when the three complex-image controls are within their permissible ranges. Otherwise resets
    /// each one outside to its default (and the search switch to 1), shows "Invalid Complex Image
    /// Parameters" with the reasons and "(Assuming Default Values)", and returns 0.
    int CheckComplexImageParameters();
};
