#pragma once

#include <array>
#include <cstdint>
#include <string>

/// The display settings of one case view, kept by the acquisition object so that the case parameter
/// file can store them; the case view copies them in before a save and takes them back after an open.
struct CaseViewAttributes {
    static constexpr int kMaxChannels = 10;
    static constexpr int kWaveformAttributes = 32;

    int channelCount = 0;  ///< displayed waveform channels, 0..10
    std::array<int, kMaxChannels> channels{};
    int firstQuantity = 0;   ///< index into g_PlotQuantityNames; g_PlotQuantityCount - 1 = none
    int secondQuantity = 0;  ///< same coding
    int firstQuantityMode = 0;
    int secondQuantityMode = 0;
    int plotMode = 0;
    double zoom = 0;  ///< horizontal zoom, at least 1 in use
    int scrollPosition = 0;
    int viewFlag1 = 0;
    int viewFlag2 = 0;
    std::array<int, kWaveformAttributes> waveformAttributes{};

    bool operator==(const CaseViewAttributes&) const = default;
};

/// The measurement set-up of a case: every field of the acquisition object that the case parameter
/// file carries, named after its keyword. A reader fills a copy and takes it over only when the
/// whole file was read, so a damaged file leaves the case as it was.
struct CaseSetup {
    static constexpr int kMaxViews = 32;

    CaseSetup();

    std::string TITLE;
    std::int64_t DATE = 0;  ///< calendar time of the case (seconds since 1970, UTC)

    int NSAM_POWER_OF_2 = 11;
    double SAMPLING_RATE = 8192.0;  ///< Hz; the unit model decides it, the file only reports it
    int NITER_MEAS = 10;
    int NITER_CAL = 5;
    int NOISE_BW_CODE = 1;
    int SOURCE_V_LEVEL = 0;
    int SOURCE_WAVEFORM = 2;
    int WINDOW_FUNCTION = 2;
    int FLG_MED_FILTER = 1;
    int PROBE_MODEL = 3;
    int PHASE_CORRECTION = 1;
    int USE_HARMONICS = 0;
    int XFER_VOLTAGE_MODE = 0;
    int REDUCTION_METHOD = 0;
    int BAD_DATA_CRIT = 0;
    int DIF_VPROBE_MODE = 0;
    int XFER_USING_CT = 0;
    int CALIBR_TYPE = 1;
    int DO_PROBE_CAL = 0;
    int EXTERNAL_CT_GAIN_CODE = 1;
    std::array<int, 4> MANUAL_GAIN{};  ///< manual switch, voltage, current and third gain index
    double V_INPUT_RESISTANCE = 86000.0;
    double CUR_SENSE_RESISTANCE = 0.1;
    /// Attenuator switch, then its factors; the file carries the first two factors.
    int VOLTAGE_PROBE_ATTENUATORS = 0;
    std::array<double, 4> dProbeAttenuation{0.179487, 0.179487, 0.179487, 0.179487};
    double COHERENCE_THRESHOLD = 0.9;
    double HARMONIC_BANDWIDTH = 0.4;
    std::array<int, 10> PROBE_USED_FLAG{};
    std::array<int, 6> CHAN_SUB_ACTIVE{};
    std::array<double, 6> CHAN_SUB_MULTIPLIER{};
    std::array<double, 6> CHAN_SUB_CAL_MULT{};
    std::array<double, 4> SLR_CONVERTER_DATA{100.0, 80.0, 20.0, 0.1};

    int viewCount = 0;  ///< view records in use, 0..32
    std::array<CaseViewAttributes, kMaxViews> views{};
    int hasModelFiles = 0;  ///< 1 when the case keeps a model list and a case ground file

    /// Prepares records 0 to 3 as a new case shows them: view v the single channel v, no
    /// quantities (`noneQuantity`), first quantity mode 1, second view flag 1, zoom 1.
    void PrepareDefaultViews(int noneQuantity);

    bool operator==(const CaseSetup&) const = default;
};
