#pragma once

class M139Data;

/// What the drawing of a default probe configuration shows besides its electrodes, all in feet:
/// the plan extent of the elements, the meter position and the probe spacing.
struct ProbeConfiguration {
    bool hasElements = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool hasMeter = false;
    double meterX = 0, meterY = 0;
    /// The shortest distance between two measurement probes; 0 with fewer than two.
    double probeSpacing = 0;
};

ProbeConfiguration DescribeProbeConfiguration(const M139Data& model);

/// The longest round length (1, 2 or 5 times a power of ten) of at most `limit` feet; 1 below that.
int ScaleBarFeet(double limit);
