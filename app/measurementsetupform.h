#pragma once

class CxDialog;
class KyrDaq;

/// The owner of the measurement set-up form: the case's title, sample and iteration counts,
/// bandwidth, source level, gains, resistances, attenuators, reduction settings, current
/// transformer and probes in use. OK stores every value back (counts limited to their ranges);
/// Cancel stores nothing.
class MeasurementSetupForm {
public:
    explicit MeasurementSetupForm(KyrDaq& daq);

    /// True after OK; false after Cancel or when the form file cannot be loaded.
    bool Run();
    /// Shows the manual gain edits exactly when the manual gain switch is on.
    static void ShowManualGain(CxDialog& form);

    KyrDaq* daq = nullptr;
};
