#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "geometry/point3d.h"

class Electrode;

/// One strike of the rolling-sphere analysis: the sphere centre, the point where the sphere
/// touches the struck element, and that element as an index into LsaResults::elements.
struct LsaStrikeRecord {
    Point3D centre;
    Point3D strike;
    int element = -1;
};

/// What one completed analysis found. Built privately by the run and published whole, so that
/// the views and reports read it while a new run works on its own copy. The elements are the
/// run's private clones, kept alive by `owner`.
struct LsaResults {
    std::shared_ptr<const void> owner;  ///< keeps the elements below alive
    /// The ground model analysed (only compared, never followed), so that a view draws the strikes
    /// of its own case only.
    const void* source = nullptr;
    std::vector<Electrode*> elements;  ///< the collected elements, in model order
    std::vector<std::string> names;    ///< their NAMEs
    std::vector<int> layers;           ///< their GND_LAYERs
    std::vector<LsaStrikeRecord> records;
    std::vector<double> crest;  ///< per crest step: crest current, kA
    std::vector<double> step;   ///< per crest step: grid step, m
    /// Record counts: starts with 0, then the count after each step; step i owns the records
    /// counts[i] .. counts[i + 1] - 1.
    std::vector<int> counts;
    double isokeraunicLevel = 0.0;
    std::vector<double> crestProbability;  ///< the data set's table the strikes are weighed with
    std::vector<double> crestCurrent;

    int StepCount() const { return static_cast<int>(crest.size()); }
    /// The records of step i (0 .. StepCount() - 1) on the selected elements (indices into
    /// `elements`; all when empty) times the step's grid cell, m^2; 0 for a step out of range.
    double ExposedArea(int i, const std::vector<int>& selection) const;
    /// Expected strikes per year on the exposed area `area` of step i: the flash density 0.12
    /// per thunderstorm day and km^2 times the probability band of crest currents the step stands for.
    double ExpectedStrikes(int i, double area) const;
};

/// The results of the last completed analysis, null when there are none (none yet, or a run
/// started, failed or was stopped since). Any thread: a reader keeps the results it got alive.
class LsaPublishedResults {
public:
    std::shared_ptr<const LsaResults> Get() const;
    void Publish(std::shared_ptr<const LsaResults> results);
    void Clear() { Publish(nullptr); }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<const LsaResults> m_results;
};

extern LsaPublishedResults g_LsaResults;
