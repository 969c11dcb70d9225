#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "elements/pointelement.h"
#include "geometry/gpsmapping.h"
#include "solver/elementtype.h"

/// The reference point (type 21, "REF_PNT"): a plan point with its latitude and longitude, an
/// optional north arrow and an optional label. Locked reference points anchor the GPS-to-local
/// mapping (the first two in list order fix it); an unlocked one can be moved to the position its
/// coordinates give. No conductor, no segments, not drawn in 3-D.
class GRD_Ref final : public ElementClass<GRD_Ref, PointElement> {
public:
    static constexpr int kType = ElementType::kReferencePoint;
    /// Positions in `vParameters`. Position in feet; angles in radians x 10000 (kAngleScale); the
    /// label height in metres, its angle in degrees.
    struct Param {
        enum : std::size_t {
            kX,
            kY,
            kNorthAngle,
            kShowNorthArrow,
            kLocked,
            kLatitude,
            kLongitude,
            kShowLabel,
            kLabelHeight,
            kLabelAngle,
            kLabelColour,
            kCount
        };
    };
    /// Angles are stored as radians times this.
    static constexpr double kAngleScale = 10000.0;

    explicit GRD_Ref(ElementHost* host);

    void ParametersToGeometry() override;
    /// Leaves the north angle, the arrow and the label parameters as they are.
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Inside the unmarked screen square, right and bottom edges excluded.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    /// The outer circle's square; three times as large when `enlarge` is set.
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    /// Two circles and a cross, the diagonals when locked, the square when selected, the north
    /// arrow and the label.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The properties form GRD_Ref_KYR: name, position, arrow and label; the coordinates, the north
    /// angle and the lock are shown, not edited.
    int Properties() override;

    /// Moves the point to where its latitude and longitude map through the locked references and
    /// sets its north angle; 1 then. 0 after the mapping's message, with nothing changed.
    int GpsToPosition(std::span<const GpsRefPoint> lockedReferences);

    bool IsLocked() const;

    // ptPosition: z is 0.
    double dLatitude = 0.0;   ///< radians, north positive
    double dLongitude = 0.0;  ///< radians, east positive
    int iLocked = 1;
    int iSymbolSize = 14;  ///< pixels at pixel factor and symbol scale 1

protected:
    /// Refuses a latitude or longitude off the globe (GeographicFault).
    std::string ClassValueFault() override;
};

/// The locked reference points of the host's element list, in list order, each brought up to date
/// (GeometryToParameters) first: the reference set of the GPS-to-local mapping.
std::vector<GpsRefPoint> CollectLockedRefPoints(ElementHost& host);
