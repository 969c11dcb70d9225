// Equipment and component symbols of GlRenderer.
#include "render/glmaterials.h"
#include "render/glrenderer.h"

namespace {

/// Insulating parts.
constexpr int kGrey = 0xC8C8C8;
/// Body of the capped body symbol.
constexpr int kPaleGreen = 0xC8D2C8;

/// Length, unit direction and midpoint of a symbol's axis.
struct Axis {
    // Distance between the ends; the pole symbols take all their sizes from it as fractions.
    double L;
    // Points from p1 to p2; the zero vector when the ends coincide.
    Point3D u;
    Point3D m;
};

// Gives the frame in which the symbols place their parts. For (0, 0, 0) and (4, 0, 0) it yields L
// = 4, u = (1, 0, 0) and m = (2, 0, 0).
Axis AxisOf(const Point3D& p1, const Point3D& p2) {
    Axis a{p1.Distance(p2), p2 - p1, (p1 + p2) * 0.5};
    // Coincident ends skip the division. u then stays zero, so offsets along it vanish instead of
    // becoming NaN.
    if (a.L > 0.0)
        a.u *= 1.0 / a.L;
    return a;
}

Point3D Up(double h) {
    return {0.0, 0.0, h};
}

}  // namespace

// Sets two coloured discs across the axis, each 0.15 to 0.3 rb from the midpoint. With rb = 10
// they span 1.5 to 3 on either side and leave a gap of 3. Both leads use the material current on
// entry, so the p1 lead has to wait until that material is back.
void GlRenderer::DrawPlatePairSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb,
                                     std::uint32_t color) {
    const Axis a = AxisOf(p1, p2);
    DrawCylinder(p2, a.m + a.u * (0.3 * rb), rw);
    const int former = m_materials.SetMaterial(ColorRefArg(color));
    DrawCappedCylinder(a.m + a.u * (0.3 * rb), a.m + a.u * (0.15 * rb), rb);
    DrawCappedCylinder(a.m - a.u * (0.3 * rb), a.m - a.u * (0.15 * rb), rb);
    m_materials.SetMaterial(former);
    DrawCylinder(p1, a.m - a.u * (0.15 * rb), rw);
}

// Draws both leads in the entry material and hands `middle` the two ends of the coloured stretch
// between them, 4 rb long. The ends should be at least 4 rb apart (20 for rb = 5), or the leads
// run backwards past them. `middle` must hold a callable, because an empty std::function throws
// when called.
void GlRenderer::DrawInlineSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb,
                                  std::uint32_t color,
                                  const std::function<void(const Point3D&, const Point3D&)>& middle) {
    const Axis a = AxisOf(p1, p2);
    DrawCappedCylinder(p1, a.m - a.u * (2 * rb), rw);
    DrawCappedCylinder(a.m + a.u * (2 * rb), p2, rw);
    const int former = m_materials.SetMaterial(ColorRefArg(color));
    middle(a.m - a.u * (2 * rb), a.m + a.u * (2 * rb));
    // Restoring the saved value also undoes any material change made inside `middle`.
    m_materials.SetMaterial(former);
}

void GlRenderer::DrawBodySymbol(const Point3D& p1, const Point3D& p2, double rw, double rb,
                                std::uint32_t color) {
    DrawInlineSymbol(p1, p2, rw, rb, color,
                     [&](const Point3D& from, const Point3D& to) { DrawCappedCylinder(from, to, rb); });
}

void GlRenderer::DrawCoilSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb,
                                std::uint32_t color) {
    DrawInlineSymbol(p1, p2, rw, rb, color,
                     [&](const Point3D& from, const Point3D& to) { DrawCoil(from, to, 0.75 * rw, rb, 4); });
}

// The symbol has a direction: the cone fills the stretch from -rb to +rb about the midpoint and
// the bar the next 0.2 rb towards p2. Swapping p1 and p2 turns it round. The leads stop at the
// outer faces of these parts.
void GlRenderer::DrawConeBarSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb,
                                   std::uint32_t color) {
    const Axis a = AxisOf(p1, p2);
    DrawCappedCylinder(p1, a.m - a.u * rb, rw);
    DrawCappedCylinder(a.m + a.u * (1.2 * rb), p2, rw);
    const int former = m_materials.SetMaterial(ColorRefArg(color));
    DrawCone(a.m - a.u * rb, a.m + a.u * rb, rb, 16);
    DrawCappedCylinder(a.m + a.u * rb, a.m + a.u * (1.2 * rb), rb);
    m_materials.SetMaterial(former);
}

void GlRenderer::DrawConeHookSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb,
                                    std::uint32_t color) {
    const Axis a = AxisOf(p1, p2);
    // Far face of the bar, where the p2 lead and the hook both start.
    const Point3D R = a.m + a.u * (1.2 * rb);
    // The vector is u plus u turned a quarter right in plan, so S lies 1.5 rb forward and 1.5 rb
    // to the right of R. For u = (1, 0, 0) and rb = 2 the step is (3, -3, 0), and T follows at a
    // further (0, -3, 0). A vertical axis has no plan direction, so the hook shrinks to a point.
    const Point3D S = R + Point3D(a.u.x + a.u.y, a.u.y - a.u.x, 0.0) * (1.5 * rb);
    const Point3D T = S + Point3D(a.u.y, -a.u.x, 0.0) * (1.5 * rb);
    DrawCylinder(p1, a.m - a.u * rb, rw);
    DrawCylinder(R, p2, rw);
    DrawCylinder(R, S, 0.75 * rw);
    DrawCylinder(S, T, 0.75 * rw);
    DrawSphere(T, 1.5 * rw, 8);
    // Leads and hook are already drawn in the entry material; from here on only the cone and bar
    // are coloured.
    const int former = m_materials.SetMaterial(ColorRefArg(color));
    DrawCone(a.m - a.u * rb, a.m + a.u * rb, rb, 16);
    DrawCylinder(a.m + a.u * rb, R, rb);
    m_materials.SetMaterial(former);
}

void GlRenderer::DrawCappedBodySymbol(const Point3D& p1, const Point3D& p2, double r, std::uint32_t color) {
    const Axis a = AxisOf(p1, p2);
    const int former = m_materials.SetMaterial(ColorRefArg(color));
    // The coloured end caps lie outside p1 and p2, which makes the whole symbol 2r longer than the
    // distance between them.
    DrawCappedCylinder(p1, p1 - a.u * r, r);
    DrawCappedCylinder(p2 + a.u * r, p2, r);
    // The return value is dropped on purpose: `former` must keep the caller's material, not the
    // cap colour.
    m_materials.SetMaterial(kPaleGreen);
    DrawCappedCylinder(p1, p2, 0.8 * r);
    m_materials.SetMaterial(former);
}

void GlRenderer::DrawTankPole(const Point3D& p1, const Point3D& p2, std::uint32_t color) {
    const Axis a = AxisOf(p1, p2);
    const double L = a.L;
    const int former = m_materials.SetMaterial(ColorRefArg(color));
    DrawCylinder(p1, p2, L / 4);
    m_materials.SetMaterial(kGrey);
    // Each cone starts a quarter length inside its end and leans outwards to a quarter length
    // beyond it, at height L. For L = 4 along x the feet are at 1 and 3 and the tops at -1 and 5.
    DrawCappedCone(p1 + a.u * (L / 4), p1 - a.u * (L / 4) + Up(L), 0.15 * L, 0.075 * L);
    DrawCappedCone(p2 - a.u * (L / 4), p2 + a.u * (L / 4) + Up(L), 0.15 * L, 0.075 * L);
    m_materials.SetMaterial(former);
}

void GlRenderer::DrawThreeTankPoles(const Point3D& p1, const Point3D& p2, std::uint32_t color) {
    const Axis a = AxisOf(p1, p2);
    // Sideways step between poles: the axis direction turned a quarter in plan, times 0.75 L. It
    // is horizontal even for a sloping axis, and zero for a vertical one, where the three poles
    // would coincide.
    const Point3D w = Point3D(a.u.y, -a.u.x, 0.0) * (0.75 * a.L);
    DrawTankPole(p1, p2, color);
    DrawTankPole(p1 + w, p2 + w, color);
    DrawTankPole(p1 - w, p2 - w, color);
}

void GlRenderer::DrawSwitchPole(const Point3D& p1, const Point3D& p2, std::uint32_t color, int closed) {
    const Axis a = AxisOf(p1, p2);
    const double L = a.L;
    const int former = m_materials.SetMaterial(kGrey);
    // The posts stand a tenth of the length inside the ends.
    const Point3D A = p1 + a.u * (0.1 * L), B = p2 - a.u * (0.1 * L);
    DrawCylinder(A, A + Up(L), 0.1 * L);
    DrawCylinder(B, B + Up(L), 0.1 * L);
    // Closed position: the blade lies level across both post tops and overhangs each post by 0.2
    // L.
    Point3D Q = A + Up(L) - a.u * (0.2 * L);
    Point3D S = B + Up(L) + a.u * (0.2 * L);
    if (!closed) {
        // Open position: the blade rises at 45 degrees for a level axis. With L = 10 it runs from
        // x = -1, height 7, to x = 9, height 17.
        Q = Q - Up(0.3 * L);
        S = B + Up(1.7 * L);
    }
    m_materials.SetMaterial(ColorRefArg(color));
    DrawCylinder(p1 - a.u * (0.2 * L), p2 + a.u * (0.2 * L), 0.1 * L);
    DrawCylinder(Q, S, 0.05 * L);
    m_materials.SetMaterial(former);
}

void GlRenderer::DrawThreeSwitchPoles(const Point3D& p1, const Point3D& p2, std::uint32_t color, int closed) {
    const Axis a = AxisOf(p1, p2);
    // Uses the same sideways step as DrawThreeTankPoles, so both kinds of three-pole symbol have
    // equal spacing.
    const Point3D w = Point3D(a.u.y, -a.u.x, 0.0) * (0.75 * a.L);
    DrawSwitchPole(p1, p2, color, closed);
    DrawSwitchPole(p1 + w, p2 + w, color, closed);
    DrawSwitchPole(p1 - w, p2 - w, color, closed);
}

void GlRenderer::DrawKnobSwitchSymbol(const Point3D& p1, const Point3D& p2, std::uint32_t, int closed) {
    const Axis a = AxisOf(p1, p2);
    // The end knobs come before the material change and so keep the caller's material; only the
    // blade is grey.
    DrawSphere(p1, 0.15 * a.L, 8);
    DrawSphere(p2, 0.15 * a.L, 8);
    const int former = m_materials.SetMaterial(kGrey);
    const Point3D P = closed ? p2 : p2 - a.u * 0.3 + Up(0.7 * a.L);
    DrawCylinder(p1, P, 0.05 * a.L);
    m_materials.SetMaterial(former);
}

// Bit k of `flags` selects axis k, so 5 (binary 101) draws the x and z bars. Each bar is 3s long
// and centred on c; higher bits are ignored.
void GlRenderer::DrawAxisBars(const Point3D& c, double s, int flags) {
    static const Point3D kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k)
        if (flags & (1 << k))
            DrawCappedCylinder(c + kAxes[k] * (1.5 * s), c - kAxes[k] * (1.5 * s), s);
}

void GlRenderer::DrawGridMatSymbol(const Point3D& c, double s) {
    // Five rods each way at steps of half s, forming a square of side 2s in the plane of c.z. For
    // s = 2 they lie at -2, -1, 0, 1 and 2.
    for (const double f : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        const double o = f * s;
        DrawCylinder(Point3D(c.x + o, c.y - s, c.z), Point3D(c.x + o, c.y + s, c.z), 0.05 * s);
        DrawCylinder(Point3D(c.x - s, c.y + o, c.z), Point3D(c.x + s, c.y + o, c.z), 0.05 * s);
    }
}

void GlRenderer::DrawSteppedBlockSymbol(const Point3D& c, double s, std::uint32_t color) {
    const int former = m_materials.SetMaterial(ColorRefArg(color));
    // Boundaries of the four blocks along x. Their differences, 1.5, 1.25, 0.8 and 0.2 s, are the
    // box lengths below, so a change here must be repeated there.
    const double x0 = c.x - 1.5 * s, x1 = c.x, x2 = c.x + 1.25 * s, x3 = c.x + 2.05 * s, x4 = c.x + 2.25 * s;
    DrawBox(Point3D((x0 + x1) / 2, c.y, c.z), 1.5 * s, 1.5 * s, s);
    // The low blocks are 0.25 s high and centred at -0.375 s, so they share the big block's
    // underside at -0.5 s.
    DrawBox(Point3D((x1 + x2) / 2, c.y, c.z - 0.375 * s), 1.25 * s, 1.25 * s, 0.25 * s);
    DrawBox(Point3D((x2 + x3) / 2, c.y, c.z - 0.375 * s), 0.8 * s, 0.8 * s, 0.25 * s);
    DrawBox(Point3D((x3 + x4) / 2, c.y, c.z - 0.375 * s), 0.2 * s, 0.2 * s, 0.25 * s);
    DrawBox(Point3D((x0 + x1) / 2, c.y, c.z + 0.5 * s), 0.2 * s, 0.6 * s, s);
    DrawBox(Point3D((x1 + x2) / 2, c.y, c.z + 0.5 * s), 0.2 * s, 0.6 * s, s);
    // The beam's length, 1.375 s, is the distance between the two uprights' centres (0.75 +
    // 0.625), and its top is flush with theirs at c.z + s.
    DrawBox(Point3D(x1, c.y, c.z + 0.9 * s), 1.375 * s, 0.6 * s, 0.2 * s);
    // Top of the low blocks: the cylinders have their axis here and are half sunk into them.
    const double z = c.z - 0.25 * s;
    DrawCappedCylinder(Point3D(x1, c.y, z), Point3D(x2 - 0.1 * s, c.y, z), 0.5 * s);
    DrawCappedCylinder(Point3D(x2 - 0.1 * s, c.y, z), Point3D(x3 - 0.1 * s, c.y, z), 0.32 * s);
    DrawCappedCylinder(Point3D(x3 - 0.1 * s, c.y, z), Point3D(x4, c.y, z), 0.08 * s);
    m_materials.SetMaterial(former);
}

void GlRenderer::DrawFinnedTankSymbol(const Point3D& c, double s, std::uint32_t color) {
    const int former = m_materials.SetMaterial(ColorRefArg(color));
    DrawBox(c, 2 * s, s, 2 * s);
    // The tank's width 2s is divided into 13 equal strips and the fins take every second one, so
    // gaps remain at both ends. Centres run from -10s/13 to +10s/13. A depth of 2.5 s makes each
    // fin stand out 0.75 s at front and back.
    for (int k = 0; k < 6; ++k)
        DrawBox(Point3D(c.x - s + 3 * s / 13 + k * 4 * s / 13, c.y, c.z), 2 * s / 13, 2.5 * s, 1.6 * s);
    m_materials.SetMaterial(kGrey);
    for (int j = -1; j <= 1; ++j) {
        const double x = c.x + j * 2 * s / 3;
        DrawCappedCone(Point3D(x, c.y, c.z + s), Point3D(x, c.y, c.z + 2 * s), s / 6, s / 12);
    }
    m_materials.SetMaterial(former);
}

// Builds the tower from named joints, then draws the bars as pairs of joints. For p1 = (0, 0, 0)
// and p2 = (4, 0, 0) the feet form a square of side 4 about (2, 0, 0), the waist a square of side
// 2 at height 6, the peaks lie at height 14 and the arm ends at height 10.
void GlRenderer::DrawLatticeTower(const Point3D& p1, const Point3D& p2, std::uint32_t color) {
    const double L = p1.Distance(p2);
    const Point3D M = (p1 + p2) * 0.5;
    const Point3D B = (p2 - p1) * 0.5;
    // The half axis turned a quarter in plan; the tower's peaks and arms extend along it.
    const Point3D C(B.y, -B.x, B.z);
    const Point3D R1 = M + B + C, R2 = M - B + C, R3 = M - B - C, R4 = M + B - C;
    const Point3D M1 = M + Up(1.5 * L);
    const Point3D Bh = B * 0.5, Ch = C * 0.5;
    const Point3D W1 = M1 + Bh + Ch, W2 = M1 - Bh + Ch, W3 = M1 - Bh - Ch, W4 = M1 + Bh - Ch;
    const Point3D M2 = M + Up(3.5 * L);
    const Point3D E = M2 + C * 2.0, F = M2 - C * 2.0;
    auto mid = [](const Point3D& a, const Point3D& b) { return (a + b) * 0.5; };
    const Point3D G0 = mid(E, W1), G1 = mid(E, W2), H1 = mid(F, W3), H2 = mid(F, W4);
    const Point3D T1 = mid(E, W4), T2 = mid(E, W3), T3 = mid(F, W2), T4 = mid(F, W1);
    // Brings the arms to the height of the midpoints between waist and peaks.
    const Point3D M3(M2.x, M2.y, H2.z);
    const Point3D A1 = M3 + C * 3.0, A2 = M3 - C * 3.0;

    const int former = m_materials.SetMaterial(ColorRefArg(color));
    // The table holds addresses of the local joints, so each entry must be a named point that
    // lives until the loop ends.
    const Point3D* bars[][2] = {{&R1, &W1}, {&R2, &W2}, {&R3, &W3}, {&R4, &W4},  // legs
                                {&R1, &W4}, {&R4, &W1}, {&R3, &W4}, {&R4, &W3},
                                {&R3, &W2}, {&R2, &W3}, {&R1, &W2}, {&R2, &W1},  // faces
                                {&W1, &W2}, {&W2, &W3}, {&W3, &W4}, {&W4, &W1},  // waist
                                {&W1, &E},  {&W2, &E},  {&W4, &F},  {&W3, &F},   // peak
                                {&E, &T1},  {&T1, &W1}, {&E, &T2},  {&T2, &W2},
                                {&F, &T3},  {&T3, &W3}, {&F, &T4},  {&T4, &W4},  // braces
                                {&A1, &G1}, {&G1, &H1}, {&H1, &A2}, {&A2, &H2},
                                {&H2, &G0}, {&G0, &A1}};  // arms
    for (const auto& bar : bars)
        DrawCylinder(*bar[0], *bar[1], 0.025 * L);
    m_materials.SetMaterial(kGrey);
    // Hangers drop from both arm ends and from the centre between them.
    for (const Point3D& a : {A1, A2, mid(A1, A2)})
        DrawCylinder(a, a - Up(0.5 * L), 0.05 * L);
    for (const Point3D& r : {R1, R2, R3, R4})
        DrawCylinder(r, r - Up(0.1 * L), 0.25 * L);
    m_materials.SetMaterial(former);
}
