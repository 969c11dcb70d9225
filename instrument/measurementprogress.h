#pragma once

#include <chrono>
#include <optional>
#include <string>

/// The overall progress of one measurement: its acquisitions (the auto-calibration's, then the
/// measurement's) counted as steps of about equal length. The time left is the mean time of the
/// finished steps times the steps still to go; it is unknown until a step has finished.
class MeasurementProgress {
public:
    using Clock = std::chrono::steady_clock;

    /// A run of `steps` acquisitions (at least 1) starting at `now`.
    void Start(int steps, Clock::time_point now);
    /// One acquisition finished at `now`.
    void Advance(Clock::time_point now);

    int StepsDone() const { return m_done; }
    int Steps() const { return m_steps; }
    /// 0 to 100.
    int Percent() const;
    std::optional<std::chrono::seconds> TimeLeft() const;
    /// The line beside the progress bar: "Step 3 of 25, about 1 min 20 s left" (the time once known).
    std::string Text() const;

private:
    int m_steps = 1;
    int m_done = 0;
    Clock::time_point m_start{};
    Clock::time_point m_last{};
};
