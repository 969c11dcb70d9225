#pragma once

#include <array>

class Electrode;
class M139Data;
class M139View;

/// Unit of the distance and error texts of the GPS forms: 0 feet (at start), 1 metres. Not stored.
extern int g_GpsDistanceUnits;

/// Positions of the GPS points of the ground model and of the forms' rows.
inline constexpr int kGpsKyrPoint = 0;
inline constexpr int kGpsReferencePoint = 1;
inline constexpr int kGpsFirstProbe = 2;
inline constexpr int kGpsPointCount = 9;

/// The elements of the nine GPS points: the meter position marker, the reference point and the
/// probe rods by their GROUP ("CURR-RET" to "PROBE-3B", case counts); a later element of a point
/// replaces an earlier one, a missing one is null.
struct GpsObjects {
    std::array<Electrode*, kGpsPointCount> element{};
    int kyrCount = 0;
    int referenceCount = 0;
};
GpsObjects FindGpsObjects(M139Data& model);

/// The GPS coordinates form of the view in the configured format (g_GpsCoordFormat; an unknown value
/// gives degrees and minutes), and the forms that its format button opens in turn. The probe and
/// north changes of its buttons make one undo step with OK and are put back with Cancel; OK stores
/// the typed coordinates as the model's GPS points after every one has been checked. 1 when a form
/// ended with OK.
int ShowGpsCoordForm(M139View& view);
