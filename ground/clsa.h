#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point3d.h"
#include "ground/keraunoslibrary.h"
#include "ground/lightningparameters.h"
#include "ground/lsaresults.h"

class Electrode;

/// The lightning shielding analysis: the striking-distance model, the crest-current statistics of
/// the chosen data set and the rolling-sphere sweep over the elements that take strokes. It works
/// on a copy of one case's LightningParameters; the results of the last completed run are
/// published whole (Results()) for the views and reports.
class CLsa {
public:
    CLsa() = default;
    virtual ~CLsa() = default;

    /// The parameters back to their defaults, the tables emptied.
    void SetDefaults();

    // ---- Models and steps (of `params`) ----

    double StrikingDistance(double crest, double height) const;
    double CrestForDistance(double distance, double height) const;
    /// Crest current of step i (0 .. N - 1) between the smallest current and MaxCrest: equal
    /// current steps, or (I_EQU_CUR_DIST 1) equal striking-distance steps evaluated at h = 100 m.
    double CrestStep(int i) const;
    /// The last crest current of the table, 0 without a table.
    double MaxCrest() const;
    double ProbabilityForCrest(double crest) const;
    double CrestForProbability(double probability) const;
    double ProbabilityForRiseTime(double riseTime) const;
    double RiseTimeForProbability(double probability) const;
    /// The second crest current of the table, 0 with fewer than two.
    double SecondCrest() const;
    /// The sphere grid step for striking distance r: the sky-step percentage of r, at most the
    /// discretization size.
    double SkyStep(double distance) const;

    // ---- Library ----

    /// Lists the library's data sets into `dataSets`; 0 (message in `message`) when it does not open.
    int ScanDataSets(const std::string& path, std::string& message);
    /// Reads the selected data set's tables and sets the model name; 0 with the message to show.
    int LoadCrestData(const std::string& path, std::string& message);

    // ---- Analysis ----

    /// The applicable element types: masts, structures, shield and bus conductors, spheres and
    /// structural members.
    static bool IsApplicableType(int type);
    /// The rolling-sphere sweep over `elements` (the caller's private copies) with the loaded
    /// tables. Polls `stop` once per grid position; reports progress through `progress` when
    /// given. 0 with `message` ("Invalid System extend", "Analysis Aborted", ...) and no results.
    int RunAnalysis(const std::vector<Electrode*>& elements, LsaResults& results,
                    const std::atomic<int>& stop, std::string& message,
                    void (*progress)(const std::string&) = nullptr) const;

    /// Most tests of a sphere centre against an element that a run may make (each sphere centre
    /// of every step against every element, the most it can make), and about how many of them one
    /// processor makes in a second: a run beyond it would sweep for more than some minutes.
    static constexpr double kMostCentreTests = 1e10;
    static constexpr double kCentreTestsPerSecond = 2e7;
    /// Most memory a run's strike records may take; a run that could keep more is refused with
    /// the size it would need.
    static constexpr double kMostRecordBytes = 256.0 * 1024.0 * 1024.0;

    LightningParameters params;
    std::string sModelName = "IEEE (1985)";  ///< the model's display name
    int bHeightModel = 0;                    ///< 1 for the models that depend on the height
    std::string sDataSetName;                ///< the selected data set's display name
    KeraunosDataSet table;                   ///< crest-current and rise-time tables as read
    KeraunosListing dataSets;                ///< the library's data sets

private:
    /// The sphere-centre grid of one crest step: points along x and y and levels (doubles, so
    /// that no count overflows).
    struct StepGrid {
        double nx = 0.0, ny = 0.0, levels = 0.0;
    };
    static StepGrid GridOfStep(const Point3D& low, const Point3D& high, double r, double s);
    /// What a run over the box makes in all its steps: grid positions (each gives at most one
    /// strike record) and sphere centres (positions times levels).
    struct GridCount {
        double positions = 0.0;
        double centres = 0.0;
    };
    GridCount CountGrid(const Point3D& low, const Point3D& high) const;
    /// The sentence of a refusal that names the coarser grid with which the run `fits` (both
    /// bounds: a grid that fits one only would be refused for the other), `within` naming the bound.
    std::string CoarserGrid(const Point3D& low, const Point3D& high, const char* within,
                            const std::function<bool(const GridCount&)>& fits) const;
    /// The refusal of a run of `tests` centre tests, with how long it would take and the grid
    /// step that would fit.
    std::string TooManyCentres(const Point3D& low, const Point3D& high, double tests,
                               std::size_t elements) const;
    /// The refusal of a run that could keep `records` strike records, with the memory they would
    /// take and the grid step that would fit.
    std::string TooManyRecords(const Point3D& low, const Point3D& high, double records,
                               std::size_t elements) const;
    /// Whether a run of the count over `elements` stays within both bounds.
    static bool Fits(const GridCount& count, std::size_t elements);
};

/// The program's analysis set-up; used on the user-interface thread (a run works on a copy).
extern CLsa g_Lsa;
