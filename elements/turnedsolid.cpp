/*
 * Turns points of a solid about a pivot through three axis rotations in sequence, and back again,
 * and decides in which drawing pass a solid sets its material. ReadTurn fills the angles, axes and
 * flag together with a cosine and sine per step. The turning methods read just those stored
 * cosines and sines, so code that changes an angle must call RefreshRotation for that step before
 * points are turned.
 */
#include "elements/turnedsolid.h"

#include <cmath>

#include "common/angleunits.h"
#include "common/wholenumbers.h"
#include "elements/elementtransforms.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"

void TurnedSolid::ReadTurn(const std::vector<double>& p, std::size_t first, double rotated) {
    for (std::size_t k = 0; k < 3; ++k) {
        dRotAngle[k] = p[first + 2 * k];
        iRotAxis[k] = common::TruncatedWholeNumber(p[first + 2 * k + 1]);
        RefreshRotation(k);
    }
    bRotated = common::TruncatedWholeNumber(rotated);
    if (dRotAngle[0] == 0 && dRotAngle[1] == 0 && dRotAngle[2] == 0)
        bRotated = 0;
}

Point3D TurnedSolid::TurnedAbout(const Point3D& pivot, const Point3D& p) const {
    if (!bRotated)
        return p;
    Point3D d = p - pivot;
    for (std::size_t k = 0; k < 3; ++k)
        TurnAboutAxis(d, iRotAxis[k], dRotCos[k], dRotSin[k]);
    return pivot + d;
}

Point3D TurnedSolid::UnturnedAbout(const Point3D& pivot, const Point3D& p) const {
    if (!bRotated)
        return p;
    Point3D d = p - pivot;
    // Rotations about different axes do not commute, so the steps are undone last to first, each
    // with its sine negated. The unsigned counter runs 2, 1, 0 and stops before it would wrap.
    for (std::size_t k = 3; k-- > 0;)
        TurnAboutAxis(d, iRotAxis[k], dRotCos[k], -dRotSin[k]);
    return pivot + d;
}

void TurnedSolid::AddPlanTurn(double angle) {
    if (!bRotated)
        return;
    for (std::size_t k = 3; k-- > 0;) {
        // A step with angle 0 counts as free whatever its axis, since it turns nothing.
        if (dRotAngle[k] != 0 && iRotAxis[k] != 2)
            continue;
        iRotAxis[k] = 2;
        dRotAngle[k] += angle * kDegreesPerRadian;
        // 170 degrees plus a turn of 20 gives 190, stored as -170.
        if (dRotAngle[k] < -180)
            dRotAngle[k] += 360;
        else if (dRotAngle[k] > 180)
            dRotAngle[k] -= 360;
        RefreshRotation(k);
        return;
    }
}

void TurnedSolid::RefreshRotation(std::size_t k) {
    dRotCos[k] = std::cos(dRotAngle[k] * kRadiansPerDegree);
    dRotSin[k] = std::sin(dRotAngle[k] * kRadiansPerDegree);
}

bool TurnedSolid::TakeSolidMaterial(GlDrawContext& context, platform::Color colour, bool translucent,
                                    bool surfacePass) {
    if (translucent != surfacePass || !context.pRenderer)
        return false;
    if (translucent)
        context.pRenderer->Materials().SetTranslucentMaterial(ColorRefArg(colour), context.dOpacity);
    else
        context.pRenderer->Materials().SetMaterial(ColorRefArg(colour));
    return true;
}
