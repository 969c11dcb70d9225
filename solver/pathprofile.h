#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/point3d.h"

class CCondSeg;
class GroundSolution;

// Profiles along a voltage profile line of a solved grounding system: the earth, touch or step
// voltage at evenly spaced points of the line, or, along the buried conductors lying on it, their
// leakage current, through current or voltage, interpolated between the segment nodes by natural
// cubic splines. They read a solution, so a worker may compute a profile while the user-interface
// thread edits and solves the model again.

/// What a profile line computes: its report mode, the stored code.
enum PathProfileMode : int {
    kProfileEarthVoltage = 1,
    kProfileTouchVoltage = 2,
    kProfileStepVoltage = 3,
    kProfileLeakageCurrent = 4,
    kProfileThroughCurrent = 5,
    kProfileConductorVoltage = 6,
};

/// "Earth Voltage", "Touch Voltage", "Step Voltage", "Leakage Current", "Through Current",
/// "Conductor Voltage"; empty for other modes.
const char* PathProfileTitle(int mode);
/// The unit of a mode's values: "V", "A/m" (leakage current per metre of conductor) or "A".
const char* PathProfileUnit(int mode);
/// Modes 1 to 3 sample the soil surface along the line, 4 to 6 the conductors lying on it.
inline bool IsVoltageProfileMode(int mode) {
    return mode >= kProfileEarthVoltage && mode <= kProfileStepVoltage;
}
inline bool IsConductorProfileMode(int mode) {
    return mode >= kProfileLeakageCurrent && mode <= kProfileConductorVoltage;
}

/// Everything a profile needs of the line, taken on the user-interface thread.
struct PathProfileRequest {
    int mode = kProfileEarthVoltage;
    Point3D end1, end2;  ///< metres
    /// Step voltage: the distance between the feet, metres.
    double stepDistance = 0.9144;
    /// Touch voltage: this reference minus the earth voltage.
    std::complex<double> touchReference;
    /// The tolerable value the profile is compared with (0: none).
    double limit = 0.0;
    /// The number the line was drawn with, for the messages.
    int pathNumber = 1;
};

/// A computed profile: value against the distance from end 1 along the line.
struct PathProfile {
    int mode = 0;
    double dPathLength = 0.0;               ///< metres
    std::vector<double> vProfilePositions;  ///< metres from end 1, rising
    std::vector<double> vProfileValues;     ///< magnitudes, in PathProfileUnit(mode)
    std::string sProfileTitle;
    double dProfileLimit = 0.0;
    /// Leakage current: the earth current of the conductor segments between the ends, amperes.
    std::complex<double> cPathTotal;
    /// The revision of the solution the profile was computed from (GroundSolution::revision).
    std::uint64_t solutionRevision = 0;

    int nProfilePoints() const { return static_cast<int>(vProfileValues.size()); }
    /// The value at the sample nearest `position` (metres from end 1); false without samples.
    bool ValueNearest(double position, double& value) const;
};

/// The points a voltage profile samples.
inline constexpr int kProfilePoints = 128;
/// Conductor segments closer than this to the line (both ends) lie on it, metres.
inline constexpr double kAlignedDistance = 0.25;
/// A line this long or shorter gives no profile, metres.
inline constexpr double kShortestPath = 0.01;

/// The earth (1), touch (2) or step (3) voltage at 128 points from end 1 to end 2. With
/// `statusTexts` the progress goes to the status field every ten points. Nothing when the mode is
/// not one of these (with the reason), the line is 0.01 m or shorter, or `stop` became non-zero.
std::optional<PathProfile> ComputeVoltageProfile(const GroundSolution& solution,
                                                 const PathProfileRequest& request,
                                                 const std::atomic<int>* stop, std::string* failure,
                                                 bool statusTexts);

/// The conductor segments of the solution lying on the infinite line through a and b (both ends
/// within 0.25 m, their distances differing by at most a tenth of the segment's length), in the
/// order of their midpoints along a -> b.
std::vector<const CCondSeg*> FindAlignedSegments(const GroundSolution& solution, const Point3D& a,
                                                 const Point3D& b);

/// The nodes of the aligned segments in runs of connected nodes, with a value each.
struct ProfileNodes {
    std::vector<double> vNodePositions;  ///< along the line's direction, metres (not from end 1)
    std::vector<std::complex<double>> vNodeValues;
    /// The node count at the end of each run: run r holds nodes vRunEnds[r - 1] to vRunEnds[r] - 1.
    std::vector<int> vRunEnds;
};

/// The node lists of the aligned segments (sorted by FindAlignedSegments) along the unit
/// `direction`. The segments are visited in order, each one's end nodes in the order of their
/// positions. A run ends after a node that joins other than two segments or that is a terminal
/// node, and a new one starts where a segment does not begin at the node visited last (a gap); a
/// node shared by two consecutive segments of a run is listed once.
/// Leakage current: the mean earth current per metre of the node's segments that the solution
/// holds. Through current: the segment's current counted along `direction`, averaged at a shared
/// node. Conductor voltage: the mean solved voltage of the node's segments.
ProfileNodes CollectLeakageCurrents(const GroundSolution& solution,
                                    const std::vector<const CCondSeg*>& segments, const Point3D& direction);
ProfileNodes CollectThroughCurrents(const GroundSolution& solution,
                                    const std::vector<const CCondSeg*>& segments, const Point3D& direction);
ProfileNodes CollectConductorVoltages(const GroundSolution& solution,
                                      const std::vector<const CCondSeg*>& segments, const Point3D& direction);

/// Samples every run of the nodes at 128 points through natural cubic splines of the real and the
/// imaginary parts, keeping the points from `origin` (the position of end 1) to `origin + length`,
/// into the profile's positions and magnitudes; returns the sum over the runs of their kept samples
/// times the run's span / 128, the profile's integral. A run whose positions do not rise is left out.
std::complex<double> SampleProfileRuns(const ProfileNodes& nodes, double origin, double length,
                                       PathProfile& profile);

/// Leakage current (4), through current (5) or conductor voltage (6) along the conductors lying
/// on the line. Nothing, with the reason, when the mode is not one of these, when fewer than two
/// segments lie on the line, when none lies between its ends, when the ground model solves no
/// through currents, or when a leakage profile cannot be scaled to the current it carries.
std::optional<PathProfile> ComputeConductorProfile(const GroundSolution& solution,
                                                   const PathProfileRequest& request, std::string* failure);

/// Either computation, by the request's mode.
std::optional<PathProfile> ComputePathProfile(const GroundSolution& solution,
                                              const PathProfileRequest& request, const std::atomic<int>* stop,
                                              std::string* failure, bool statusTexts);
