#pragma once

/// The permissible voltage of a plot quantity that a ground model's safety settings give: the
/// earth-voltage limit for the earth and conductor voltages, the tolerable touch and step voltages
/// (the native-soil values when the model's settings choose them).
struct PermissibleVoltage {
    double volts = 0.0;
    bool nativeSoil = false;
};
