#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/point3d.h"
#include "platform/api/geometrytypes.h"

struct GlDrawContext;

/// The turn of a civil solid as a whole (the cylinder about its base centre, the extruded polygon
/// about its reference centre): three rotations in order, each about the x, y or z axis through
/// the solid's pivot, stored in the parameters as (angle in degrees, axis) pairs. The turn is off
/// while `bRotated` is 0, and every angle 0 turns it off.
class TurnedSolid {
public:
    int bRotated = 0;
    std::array<double, 3> dRotAngle{};
    std::array<int, 3> iRotAxis{0, 1, 2};
    std::array<double, 3> dRotCos{1, 1, 1};
    std::array<double, 3> dRotSin{};

protected:
    /// The three (angle, axis) pairs from `first` on in `p` and the rotated flag.
    void ReadTurn(const std::vector<double>& p, std::size_t first, double rotated);
    /// A point of the solid turned about `pivot`, and back; unchanged while the turn is off.
    Point3D TurnedAbout(const Point3D& pivot, const Point3D& p) const;
    Point3D UnturnedAbout(const Point3D& pivot, const Point3D& p) const;
    /// A plan turn by `angle` radians joins the turn (while on) in the last step that is free or
    /// already turns about z, the angle kept within -180..180 degrees.
    void AddPlanTurn(double angle);
    /// Sets the solid's material for the pass `surfacePass` names: an opaque solid is drawn in the
    /// 3-D pass, a translucent one with the surfaces. False when this pass leaves the solid out, or
    /// nothing draws.
    static bool TakeSolidMaterial(GlDrawContext& context, platform::Color colour, bool translucent,
                                  bool surfacePass);
    /// Cosine and sine of step `k` after its angle changed.
    void RefreshRotation(std::size_t k);
};

/// A turned civil solid on its element base (`Electrode` for the cylinder, `PolylineElement` for
/// the extruded polygon): the turn, the colour, the height that SetLength and GetLength mean, the
/// translucent flag and a solid model in the 3-D view.
template <class Base>
class TurnedSolidElement : public Base, public TurnedSolid {
public:
    double GetLength() override { return std::fabs(dHeight); }
    void SetColor(platform::Color colour) override { iColor = colour; }
    platform::Color GetColor() override { return iColor; }
    int HasSolidModel() override { return 1; }
    void Draw3D(GlDrawContext& context) override {
        if (TakeSolidMaterial(context, iColor, bTranslucent != 0, false))
            DrawSolid(context);
    }
    void Draw3DSurface(GlDrawContext& context) override {
        if (TakeSolidMaterial(context, iColor, bTranslucent != 0, true))
            DrawSolid(context);
    }

    double dHeight = 0.0;  ///< metres (the extruded polygon's signed)
    platform::Color iColor = 0;
    int bTranslucent = 0;

protected:
    using Base::Base;
    /// The solid's faces in the material the pass has set (a renderer is there).
    virtual void DrawSolid(GlDrawContext& context) = 0;
};
