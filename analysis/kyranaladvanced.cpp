/*
 * Estimates soil resistivity from measured probe impedances by fitting a ladder-network model of
 * the ground system with its connected lines in parallel. Each pass fits quadratics in rho around
 * the current rho, states the model as relations of at most second degree, sets starting states,
 * takes one estimator update and recomputes the model over the whole spectrum. The steps hand data
 * on through the object's members, so they must run in the order AEM_RunPasses gives them.
 * AEM_EstimationModel8 makes one such run; AEM_SearchModel9 repeats runs to find the two geometry
 * factors with the smallest fit error.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include "analysis/analysishooks.h"
#include "analysis/cquadestim.h"
#include "analysis/kyranal.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "numeric/ccmatrix.h"
#include "soil/csoil.h"

namespace {

using Complex = std::complex<double>;

constexpr double kEps0 = 8.854185336732027e-12;
constexpr double kLightSpeed = 2.997925e8;
constexpr const char* kUnsupported =
    "Advanced Estimation Model is not supported for Presently Selected Function";

/// The advanced estimation models serve the ground-resistance functions (0 and 5) only: for the
/// others says so and returns true.
bool RefuseUnsupportedFunction() {
    if (iKyrFunction == 0 || iKyrFunction == 5)
        return false;
    KyrMessageBox(kUnsupported);
    return true;
}

/// A quadratic estimator installed as the analysis's for the scope.
class QuadEstimatorScope {
public:
    // While the pointer is set, AEM_Run uses this estimator instead of making its own, so the runs
    // of a search share one.
    explicit QuadEstimatorScope(KyrAnal& anal) : m_anal(anal), m_estimator(std::make_unique<CQuadEstim>()) {
        m_anal.pQuadEstim = m_estimator.get();
    }
    // The body runs before m_estimator is destroyed, so the analysis does not keep a pointer to a
    // dead object. The pointer becomes null; an earlier value is not restored.
    ~QuadEstimatorScope() { m_anal.pQuadEstim = nullptr; }
    QuadEstimatorScope(const QuadEstimatorScope&) = delete;
    QuadEstimatorScope& operator=(const QuadEstimatorScope&) = delete;

private:
    KyrAnal& m_anal;
    std::unique_ptr<CQuadEstim> m_estimator;
};

/// Input admittance of an infinite ladder of span impedance e and footing resistance r.
Complex InfiniteLadderAdmittance(Complex e, double r) {
    // Adding one more section to an infinite ladder leaves its impedance Z unchanged: Z = e +
    // rZ/(r + Z), so Z = (e + sqrt(e^2 + 4re))/2. With e = 1 and r = 2, Z is 2 and the result 0.5.
    return 2.0 / (e + std::sqrt(e * e + 4.0 * r * e));
}

// The square-root part P of the ladder impedance, so that (P + e/2) times the admittance is 1.
// With e = 1 and r = 2, P is 1.5, and (1.5 + 0.5) * 0.5 = 1. The estimator carries P as a state of
// its own because a square root cannot be written as a quadratic term.
Complex InfiniteLadderRoot(Complex e, double r) {
    return std::sqrt(e * (e / 4.0 + r));
}

/// Quadratic coefficients in rho of a complex quantity from its values at rho - h, rho, rho + h.
void ComplexQuadratic(double h, double rho, const Complex y[3], Complex& a, Complex& b, Complex& c) {
    // The fit is linear in the sample values, so real and imaginary parts can be fitted apart and
    // joined again.
    double re[3] = {y[0].real(), y[1].real(), y[2].real()}, im[3] = {y[0].imag(), y[1].imag(), y[2].imag()};
    double outRe[3], outIm[3];
    QuadraticThroughThreePoints(h, rho, re, outRe);
    QuadraticThroughThreePoints(h, rho, im, outIm);
    a = {outRe[0], outIm[0]};
    b = {outRe[1], outIm[1]};
    c = {outRe[2], outIm[2]};
}

/// Adds complex relations to the estimator as pairs of real equations (real part, then imaginary
/// part). A complex state is a pair of real states (real, imaginary part).
class ComplexEquations {
public:
    explicit ComplexEquations(CQuadEstim& q) : m_q(q) {}
    struct ComplexState {
        int re, im;
    };
    // State indices that AEM_SetInitialStates fills with rho and rho^2; the two places must agree.
    static constexpr int kRho = 0, kRhoSquared = 3;

    /// Starts the next complex relation; returns the index of its real equation.
    int Next() {
        // Each complex relation takes two consecutive real rows: the first call returns 0, the
        // second 2. The term methods below write to the current pair, so Next must come before the
        // terms of a relation.
        m_eq = m_next;
        m_next += 2;
        return m_eq;
    }
    int Count() const { return m_next; }
    void Constant(Complex c) {
        m_q.AddConstantTerm(m_eq, c.real());
        m_q.AddConstantTerm(m_eq + 1, c.imag());
    }
    void RealState(Complex c, int x) {
        m_q.AddLinearTerm(m_eq, x, c.real());
        m_q.AddLinearTerm(m_eq + 1, x, c.imag());
    }
    void State(Complex c, ComplexState s) {
        // (cr + j ci)(sr + j si) has real part cr sr - ci si and imaginary part ci sr + cr si,
        // hence the one negative sign.
        m_q.AddLinearTerm(m_eq, s.re, c.real());
        m_q.AddLinearTerm(m_eq, s.im, -c.imag());
        m_q.AddLinearTerm(m_eq + 1, s.re, c.imag());
        m_q.AddLinearTerm(m_eq + 1, s.im, c.real());
    }
    void RealTimesState(Complex c, int x, ComplexState s) {
        m_q.AddQuadraticTerm(m_eq, x, s.re, c.real());
        m_q.AddQuadraticTerm(m_eq, x, s.im, -c.imag());
        m_q.AddQuadraticTerm(m_eq + 1, x, s.re, c.imag());
        m_q.AddQuadraticTerm(m_eq + 1, x, s.im, c.real());
    }
    void StateTimesState(Complex c, ComplexState s, ComplexState t) {
        // s t = (sr tr - si ti) + j (sr ti + si tr)
        m_q.AddQuadraticTerm(m_eq, s.re, t.re, c.real());
        m_q.AddQuadraticTerm(m_eq, s.im, t.im, -c.real());
        m_q.AddQuadraticTerm(m_eq, s.re, t.im, -c.imag());
        m_q.AddQuadraticTerm(m_eq, s.im, t.re, -c.imag());
        m_q.AddQuadraticTerm(m_eq + 1, s.re, t.re, c.imag());
        m_q.AddQuadraticTerm(m_eq + 1, s.im, t.im, -c.imag());
        m_q.AddQuadraticTerm(m_eq + 1, s.re, t.im, c.real());
        m_q.AddQuadraticTerm(m_eq + 1, s.im, t.re, c.real());
    }
    /// factor (A + B rho + C rho^2), rho^2 being its own state.
    void InRho(Complex factor, Complex a, Complex b, Complex c) {
        Constant(factor * a);
        RealState(factor * b, kRho);
        RealState(factor * c, kRhoSquared);
    }
    /// factor s (A + B rho + C rho^2).
    void StateInRho(Complex factor, ComplexState s, Complex a, Complex b, Complex c) {
        // The product s rho^2 would be of third degree; taking rho^2 as a state keeps it
        // quadratic.
        State(factor * a, s);
        RealTimesState(factor * b, kRho, s);
        RealTimesState(factor * c, kRhoSquared, s);
    }
    void Weight(double w) {
        m_q.AddWeightTerm(m_eq, w);
        m_q.AddWeightTerm(m_eq + 1, w);
    }

private:
    CQuadEstim& m_q;
    int m_eq = 0;
    int m_next = 0;
};

}  // namespace

// Returns coefficients in x itself, not in the offset from the middle point: out[0] + out[1] x +
// out[2] x^2. For y = {1, 4, 9} at x = 2 and h = 1, c is 1 and the slope 4, which gives {0, 0, 1},
// that is x^2. h must not be zero.
int QuadraticThroughThreePoints(double h, double x, const double y[3], double out[3]) {
    const double c = (y[0] + y[2] - 2.0 * y[1]) * 0.5 / (h * h);
    const double slope = (y[2] - y[0]) * 0.5 / h;
    out[0] = y[1] - slope * x + c * x * x;
    out[1] = slope - 2.0 * c * x;
    out[2] = c;
    return 1;
}

void KyrAnal::SetAemDefaults() {
    dEstParMeasuredRho = 100.0;
    dEstParLines = {1.0, 1.0};
    dEstParLeadDistFactor = 1.0;
    dEstParGndSizeFactor = 1.0;
    nAemSpans = 20;
    nAemSampleStep = 3;
    dAemMinFreq = 20.0;
    dAemSoilPermittivity = 9.0;
    dAemSeriesR = 1e-5;
    // Span reactances are per hertz, as they are multiplied by f; footing factors are multiplied
    // by rho to give a resistance.
    dTlSpanR = 0.08, dTlSpanX = 0.01, dTlFootingFctr = 0.25;
    dDlSpanR = 0.05, dDlSpanX = 0.007, dDlFootingFctr = 0.5;
}

// --- Network functions --------------------------------------------------------------------------

namespace {

/// Per-section shunt admittance and series impedance of the ground-system ladder.
struct LadderSection {
    Complex shunt, series;
};

LadderSection GroundSection(const MeasurementModelResult& model, const KyrAnal& anal, double rho, double f,
                            double length) {
    // z00 / dGrdResFreOvRho is the soil resistivity at which z00 holds, so the total conductance
    // scales as rhoS / (rho z00). With z00 = 2 and a ratio of 0.02, rhoS is 100; at rho = 50 the
    // conductance is 1, half the resistance at 100.
    const double z00 = model.dTestGrgResFree;
    const double rhoS = z00 / model.dGrdResFreOvRho;
    const double w = 2.0 * std::numbers::pi * f;
    const double n = anal.nAemSpans;
    LadderSection s;
    // The capacitance comes from the same geometry as the conductance, with permittivity in place
    // of 1/rho. Both are totals, shared equally among the n sections, so nAemSpans must not be
    // zero.
    s.shunt = Complex(rhoS / (rho * z00), w * kEps0 * anal.dAemSoilPermittivity * rhoS / z00) / n;
    // The inductance follows from L C = length^2 / c^2 with the capacitance in free space, so the
    // reactance grows with the square of the length. dAemSeriesR is a total for the system, not a
    // value per section.
    s.series = (f * 1e-6 * length + anal.dAemSeriesR) / n +
               Complex(0.0, w * length * length * z00 / (rhoS * kEps0 * kLightSpeed * kLightSpeed) / n);
    return s;
}

}  // namespace

Complex KyrAnal::AEM_GroundAdmittance(double rho, double f) const {
    // The size factor stretches only the length, so it changes the series impedance and leaves the
    // shunt admittance as it is.
    const LadderSection s = GroundSection(measurementModel, *this, rho, f,
                                          dEstParGndSizeFactor * measurementModel.dGrSystemLength);
    const Complex zsh = 1.0 / s.shunt;
    // Starts at the open far end, where the last section is its series impedance plus its shunt.
    // Each turn of the loop puts a shunt in parallel and a series element in front, giving
    // nAemSpans sections in all.
    Complex z = s.series + zsh;
    for (int k = 1; k < nAemSpans; ++k)
        z = s.series + (z * zsh) / (z + zsh);
    return 1.0 / z;
}

Complex KyrAnal::AEM_GroundAdmittanceInfinite(double rho, double f) const {
    const LadderSection s = GroundSection(measurementModel, *this, rho, f, measurementModel.dGrSystemLength);
    return 1.0 / (s.series + std::sqrt(s.series * s.series + 4.0 * s.series / s.shunt));
}

Complex KyrAnal::AEM_TransLineAdmittance(double rho, double f) const {
    return InfiniteLadderAdmittance(Complex(dTlSpanR, dTlSpanX * f), dTlFootingFctr * rho);
}

Complex KyrAnal::AEM_DistLineAdmittance(double rho, double f) const {
    return InfiniteLadderAdmittance(Complex(dDlSpanR, dDlSpanX * f), dDlFootingFctr * rho);
}

Complex KyrAnal::AEM_TransLineRoot(double rho, double f) const {
    return InfiniteLadderRoot(Complex(dTlSpanR, dTlSpanX * f), dTlFootingFctr * rho);
}

Complex KyrAnal::AEM_DistLineRoot(double rho, double f) const {
    return InfiniteLadderRoot(Complex(dDlSpanR, dDlSpanX * f), dDlFootingFctr * rho);
}

// Sums the admittances of both kinds of line, each multiplied by its count, which need not be
// whole. A count of zero or less adds nothing.
Complex KyrAnal::AEM_LinesAdmittance(double rho, double f) const {
    Complex y = 0.0;
    if (dAemTransLines > 0.0)
        y += dAemTransLines * AEM_TransLineAdmittance(rho, f);
    if (dAemDistLines > 0.0)
        y += dAemDistLines * AEM_DistLineAdmittance(rho, f);
    return y;
}

// The share of the current that enters the ground system rather than the lines. With admittances 3
// and 1 it is 0.75; without lines it is 1.
Complex KyrAnal::AEM_SplitFactor(double rho, double f) const {
    const Complex y = AEM_GroundAdmittance(rho, f);
    return y / (y + AEM_LinesAdmittance(rho, f));
}

// Gives the voltage between ground system and each probe per unit of test current: alpha when the
// whole current enters the ground system (group 0), beta when none does, with group 1 drawing the
// current in both cases. Probes start at group 2; entries for probes without a group are left
// untouched. A singular matrix returns 0 and leaves both arrays as they were.
int KyrAnal::AEM_ComputeProbeAlpha(double dRho, double dFreq, Complex alpha[kProbes], Complex beta[kProbes]) {
    const MeasurementModelResult& model = measurementModel;
    const int groups = model.nGndGroups;
    const double rhoS = model.dTestGrgResFree / model.dGrdResFreOvRho;
    CCMatrix z(groups, groups);
    // Admittances are inversely proportional to resistivity, so the matrix computed at rhoS is
    // rescaled to dRho.
    for (int r = 0; r < groups; ++r)
        for (int c = 0; c < groups; ++c)
            z.entry[r][c] = model.GrGrpAdmittance[r][c] * rhoS / dRho;
    // The ground system's own admittance to remote earth becomes the ladder's.
    Complex y00 = AEM_GroundAdmittance(dRho, dFreq);
    // A row's sum is that group's admittance to remote earth. Taking the mutual terms off the
    // ladder admittance makes the sum for group 0 equal to the ladder's value.
    for (int k = 1; k < groups; ++k)
        y00 -= z.entry[k][0];
    z.entry[0][0] = y00;
    if (!z.Invert(true)) {
        KyrMessageBox(
            "Singular Admittance Matrix in KyrAnal::AEM_ComputeProbeAlpha(double dRho,double dFreq)");
        return 0;
    }
    Complex** e = z.entry;
    for (int i = 0; i < kProbes && i + 2 < groups; ++i) {
        const int p = i + 2;
        alpha[i] = (e[0][0] - e[0][1]) - (e[p][0] - e[p][1]);
        beta[i] = e[p][1] - e[0][1];
    }
    return 1;
}

int KyrAnal::AEM_LeadCoupling(double rho, double f, Complex out[kProbes]) const {
    for (int i = 0; i < kProbes; ++i)
        out[i] = 0.0;
    // This test also keeps f = 0 out of the division below. No correction means zero coupling, not
    // failure.
    if (f <= 0.0 || pSoil == nullptr || pSoil->iInducedVoltageCorrection == 0)
        return 1;
    const MeasurementModelResult& model = measurementModel;
    // The equivalent depth of earth return, 2160 sqrt(rho/f) in feet, converted to metres. For rho
    // = 100 and f = 60 it is about 850 m.
    const double depth = std::sqrt(rho / f) * 2160.0 * 0.3048;
    double cbar = 0.0;
    for (int i = 0; i < kProbes; ++i)
        cbar += model.dPrbCreCosine[i];
    cbar /= kProbes;
    // The clamp keeps rounding of a cosine slightly above 1 from giving the root of a negative
    // number.
    const double sbar = std::sqrt(std::max(0.0, 1.0 - cbar * cbar));
    const double w = 2.0 * std::numbers::pi * f;
    for (int i = 0; i < kProbes; ++i) {
        const double lp = model.dInstPrbDistance[i];
        // Half the probe distance times the sine is the mean separation of the leads; the lower
        // limit of 2 keeps the logarithm finite for parallel leads. A distance of 100 with cosine
        // 0.6 gives 40, with cosine 1 it gives 2.
        const double d = std::max(2.0, 0.5 * lp * sbar);
        out[i] = Complex(f * 1e-6 * cbar * lp,
                         std::log(depth / (d * dEstParLeadDistFactor)) * (w * 2e-7) * lp * cbar);
    }
    return 1;
}

// --- Tables, equations and solve ----------------------------------------------------------------

int KyrAnal::AEM_BuildTables() {
    // The tables hold for one rho only, so each pass builds them afresh. A failure part way leaves
    // them incomplete, and the caller must not go on.
    vAemAlpha.clear();
    vAemLead.clear();
    vAemBeta.clear();
    vAemGround.clear();
    // Samples at three quarters, one and five quarters of rho: 75, 100 and 125 for rho = 100. The
    // quadratics match the model exactly there and approximate it elsewhere, which is why the
    // passes refit them as rho moves.
    const double rho = dAemRho, h = rho / 4.0;
    const double at[3] = {rho - h, rho, rho + h};
    for (int k = 0; k < nAemSamples; ++k) {
        // Used sample k is spectrum index iAemFirstSample + k * nAemSampleStep. With a first index
        // of 3 and a step of 3, these are 3, 6, 9. The equations and starting states use the same
        // mapping.
        const double f = (iAemFirstSample + k * nAemSampleStep) * dFreqStep;
        Complex alpha[3][kProbes], beta[3][kProbes], lead[3][kProbes];
        for (int p = 0; p < 3; ++p) {
            if (!AEM_ComputeProbeAlpha(at[p], f, alpha[p], beta[p]))
                return 0;
            AEM_LeadCoupling(at[p], f, lead[p]);
        }
        AemProbeTable ta, tl, tb;
        for (int i = 0; i < kProbes; ++i) {
            const Complex ya[3] = {alpha[0][i], alpha[1][i], alpha[2][i]};
            const Complex yl[3] = {lead[0][i], lead[1][i], lead[2][i]};
            const Complex yb[3] = {beta[0][i], beta[1][i], beta[2][i]};
            ComplexQuadratic(h, rho, ya, ta.a[i], ta.b[i], ta.c[i]);
            ComplexQuadratic(h, rho, yl, tl.a[i], tl.b[i], tl.c[i]);
            ComplexQuadratic(h, rho, yb, tb.a[i], tb.b[i], tb.c[i]);
        }
        vAemAlpha.push_back(ta);
        vAemLead.push_back(tl);
        vAemBeta.push_back(tb);
    }
    for (int k = 0; k < nAemSamples; ++k) {
        const double f = (iAemFirstSample + k * nAemSampleStep) * dFreqStep;
        const Complex y[3] = {AEM_GroundAdmittance(at[0], f), AEM_GroundAdmittance(at[1], f),
                              AEM_GroundAdmittance(at[2], f)};
        AemGroundTable t;
        ComplexQuadratic(h, rho, y, t.a, t.b, t.c);
        vAemGround.push_back(t);
    }
    return 1;
}

namespace {

/// The complex state of block `block` at used sample k.
ComplexEquations::ComplexState BlockState(int samples, int block, int k) {
    // States 0 to 3 are rho, the two line counts and rho^2. Each block then holds a real and
    // imaginary pair per sample: for 10 samples, block 2 and k = 3 the pair is 50 and 51.
    const int re = 4 + 2 * samples * block + 2 * k;
    return {re, re + 1};
}

// The order fixes the place of each block in the state vector and must match the values array in
// AEM_SetInitialStates. kBlocks is the number of blocks.
enum Block { kSplit, kLines, kTrans, kDist, kTransRoot, kDistRoot, kBlocks };

}  // namespace

int KyrAnal::AEM_BuildEquations() {
    CQuadEstim& q = *pQuadEstim;
    q.ClearTerms();
    const int n = nAemSamples;
    ComplexEquations eq(q);
    // Measured transfer impedance Zm = S alpha + (1 - S) beta + lead, as the model evaluates it.
    for (int i = 0; i < kProbes; ++i) {
        // Inactive probes take no rows, so the number of equations depends on the active probes.
        if (iProbeActive[i] == 0)
            continue;
        for (int k = 0; k < n; ++k) {
            const Complex zm = pProbeMeasZ[i][iAemFirstSample + k * nAemSampleStep];
            const AemProbeTable &ta = vAemAlpha[k], &tb = vAemBeta[k], &tl = vAemLead[k];
            const auto s = BlockState(n, kSplit, k);
            const int e = eq.Next();
            // The relation is written as measured minus model = 0, so the model terms carry a
            // factor of -1.
            eq.Constant(zm);
            eq.InRho(-1.0, tb.a[i], tb.b[i], tb.c[i]);
            eq.InRho(-1.0, tl.a[i], tl.b[i], tl.c[i]);
            // S alpha + (1 - S) beta equals beta + S (alpha - beta), so the split factor needs the
            // difference of the two tables only.
            eq.StateInRho(-1.0, s, ta.a[i] - tb.a[i], ta.b[i] - tb.b[i], ta.c[i] - tb.c[i]);
            q.AddScaleTerm(e, 1.0);
            q.AddScaleTerm(e + 1, std::abs(zm));
            // The weight rises with the sample: 100 for the first, 1000 for the tenth. The network
            // relations below use 100 throughout.
            eq.Weight((k + 1) * 100.0);
        }
    }
    for (int k = 0; k < n; ++k) {
        const AemGroundTable& g = vAemGround[k];
        const double f = (iAemFirstSample + k * nAemSampleStep) * dFreqStep;
        const auto s = BlockState(n, kSplit, k), yl = BlockState(n, kLines, k);
        const auto t = BlockState(n, kTrans, k), u = BlockState(n, kDist, k);
        const auto p = BlockState(n, kTransRoot, k), r = BlockState(n, kDistRoot, k);
        // S (Y + Yl) - Y = 0
        eq.Next();
        eq.StateInRho(1.0, s, g.a, g.b, g.c);
        eq.StateTimesState(1.0, s, yl);
        eq.InRho(-1.0, g.a, g.b, g.c);
        eq.Weight(100.0);
        // Yl - x1 T - x2 U = 0
        eq.Next();
        eq.State(1.0, yl);
        eq.RealTimesState(-1.0, 1, t);
        eq.RealTimesState(-1.0, 2, u);
        eq.Weight(100.0);
        // (P + E/2) T - 1 = 0 for both kinds of line, then P^2 - E^2/4 - footing E rho = 0.
        const Complex et(dTlSpanR, dTlSpanX * f), ed(dDlSpanR, dDlSpanX * f);
        const struct {
            Complex e;
            double footing;
            ComplexEquations::ComplexState admittance, root;
        } lines[2] = {{et, dTlFootingFctr, t, p}, {ed, dDlFootingFctr, u, r}};
        for (const auto& line : lines) {
            eq.Next();
            eq.StateTimesState(1.0, line.root, line.admittance);
            eq.State(line.e / 2.0, line.admittance);
            eq.Constant(-1.0);
            eq.Weight(100.0);
        }
        for (const auto& line : lines) {
            eq.Next();
            // P and -P both satisfy this relation; the starting value from std::sqrt picks the
            // root with a non-negative real part.
            eq.StateTimesState(1.0, line.root, line.root);
            eq.Constant(-line.e * line.e / 4.0);
            eq.RealState(-line.footing * line.e, ComplexEquations::kRho);
            eq.Weight(100.0);
        }
    }
    // rho^2 - rho rho = 0
    const int last = eq.Count();
    q.AddLinearTerm(last, ComplexEquations::kRhoSquared, 1.0);
    q.AddQuadraticTerm(last, ComplexEquations::kRho, ComplexEquations::kRho, -1.0);
    q.AddWeightTerm(last, 100.0);
    return q.QES_InitState();
}

int KyrAnal::AEM_SetInitialStates() {
    CQuadEstim& q = *pQuadEstim;
    const double rho = dAemRho;
    double* x = q.states.entry;
    x[0] = rho;
    q.stateScales[0] = rho;
    x[1] = dAemTransLines;
    x[2] = dAemDistLines;
    // The line counts are marked as fixed, which leaves rho as the physical unknown; the remaining
    // states follow from it through the relations.
    q.fixed[1] = q.fixed[2] = 1;
    q.stateScales[1] = q.stateScales[2] = 1.0;
    x[3] = rho * rho;
    q.stateScales[3] = rho * rho;
    const int n = nAemSamples;
    for (int k = 0; k < n; ++k) {
        const double f = (iAemFirstSample + k * nAemSampleStep) * dFreqStep;
        // The starting values come from the exact model at the current rho, so the network
        // relations hold at the start. The order is that of Block.
        const Complex values[kBlocks] = {AEM_SplitFactor(rho, f),         AEM_LinesAdmittance(rho, f),
                                         AEM_TransLineAdmittance(rho, f), AEM_DistLineAdmittance(rho, f),
                                         AEM_TransLineRoot(rho, f),       AEM_DistLineRoot(rho, f)};
        for (int b = 0; b < kBlocks; ++b) {
            const auto s = BlockState(n, b, k);
            x[s.re] = values[b].real();
            x[s.im] = values[b].imag();
            // A quantity that vanishes (no lines of a kind) keeps unit scale.
            const double scale = std::abs(values[b]) > 0.0 ? std::abs(values[b]) : 1.0;
            q.stateScales[s.re] = q.stateScales[s.im] = scale;
        }
    }
    return 1;
}

// Takes one estimator update and makes its result the point about which the next pass is built.
// The test is on the absolute change: with the counts unchanged, a step in rho of 0.03 gives
// 0.0009 and converges, 0.04 gives 0.0016 and does not. If the update fails, the members keep
// their values.
int KyrAnal::AEM_Solve(int* converged) {
    *converged = 0;
    if (!pQuadEstim->QES_UpdateState())
        return 0;
    const double* x = pQuadEstim->states.entry;
    const double d0 = x[0] - dAemRho, d1 = x[1] - dAemTransLines, d2 = x[2] - dAemDistLines;
    dAemRho = x[0];
    dAemTransLines = x[1];
    dAemDistLines = x[2];
    *converged = d0 * d0 + d1 * d1 + d2 * d2 < 0.001 ? 1 : 0;
    return 1;
}

int KyrAnal::AEM_ComputeModel() {
    const int n = nFreqSamples;
    Complex alpha[kProbes]{}, beta[kProbes]{}, lead[kProbes];
    double sum = 0.0;
    // Runs over every frequency from 0, not just the samples used in the fit, and evaluates the
    // model directly rather than through the quadratics.
    for (int b = 0; b < n; ++b) {
        const double f = b * dFreqStep;
        AEM_ComputeProbeAlpha(dAemRho, f, alpha, beta);  // a failure keeps the previous values
        AEM_LeadCoupling(dAemRho, f, lead);
        const Complex s = AEM_SplitFactor(dAemRho, f);
        for (int i = 0; i < kProbes; ++i) {
            const Complex model = s * alpha[i] + (1.0 - s) * beta[i] + lead[i];
            pProbeModelZ[i][b] = model;
            if (iProbeActive[i] != 0)
                sum += std::norm(model - pProbeMeasZ[i][b]);
        }
    }
    // Mean square over the active probes, as the rational models report it.
    dGrFitError = sum / n / nActiveProbes;
    // The hook is optional and runs after every pass, so the views also show intermediate results.
    const AnalysisHooks hooks = GetAnalysisHooks();
    if (hooks.redrawCaseViews)
        hooks.redrawCaseViews(*this);
    return 1;
}

int KyrAnal::AEM_XferModel() {
    if (RefuseUnsupportedFunction())
        return 0;
    for (int b = 0; b < nFreqSamples; ++b) {
        const double f = b * dFreqStep;
        const Complex y = AEM_GroundAdmittance(dAemRho, f);
        // Function 0 reports the ground system in parallel with the lines, function 5 the ground
        // system alone. With admittances 3 and 1 that is 0.25 against 0.333.
        pGroundModelZ[b] = iKyrFunction == 0 ? 1.0 / (y + AEM_LinesAdmittance(dAemRho, f)) : 1.0 / y;
    }
    dGrRho = dAemRho;
    return 1;
}

// --- Runs ---------------------------------------------------------------------------------------

int KyrAnal::AEM_Run() {
    // A run outside model 8 or 9 brings its own estimator.
    std::unique_ptr<CQuadEstim> own;
    if (pQuadEstim == nullptr) {
        own = std::make_unique<CQuadEstim>();
        pQuadEstim = own.get();
    }
    const int result = AEM_RunPasses();
    // Only an estimator made here is withdrawn; one supplied by a caller stays installed for its
    // next run.
    if (own)
        pQuadEstim = nullptr;
    return result;
}

int KyrAnal::AEM_RunPasses() {
    UpdateActiveProbeList();
    // Rounds to the nearest index: 20 Hz with a step of 7.5 Hz gives 3.
    iAemFirstSample = static_cast<int>(dAemMinFreq / dFreqStep + 0.5);
    iAemPass = 0;
    // Every run starts from the entered estimates, not from the last result, so the errors of
    // different factors can be compared.
    dAemRho = dEstParMeasuredRho;
    dAemTransLines = dEstParLines[0];
    dAemDistLines = dEstParLines[1];
    // Integer division rounds down, which keeps the last index within the spectrum. For 100
    // frequencies, first index 3 and step 3 there are 32 samples, the last at index 96.
    nAemSamples = (nFreqSamples - iAemFirstSample - 1) / nAemSampleStep;
    // Reaching the limit of 10 passes is not a failure; the run continues with the values of the
    // last pass.
    for (iAemPass = 0; iAemPass < 10; ++iAemPass) {
        int converged = 0;
        // Short-circuit evaluation gives the order: equations read the tables, and starting states
        // are written after QES_InitState.
        if (!AEM_BuildTables() || !AEM_BuildEquations() || !AEM_SetInitialStates() ||
            !AEM_Solve(&converged) || !AEM_ComputeModel())
            return 0;
        if (converged)
            break;
    }
    if (!AEM_XferModel())
        return 0;
    return ComputeProbeFitErrors() && ComputeFitConfidence() ? 1 : 0;
}

// Leaves the factors in the object even when the run fails, and the error may then be that of an
// earlier pass, so callers must test the result before using it.
int KyrAnal::AEM_EvaluateFactors(double leadFactor, double sizeFactor, double* fitError) {
    dEstParLeadDistFactor = leadFactor;
    dEstParGndSizeFactor = sizeFactor;
    const int result = AEM_Run();
    *fitError = dGrFitError;
    return result;
}

int KyrAnal::AEM_EstimationModel8() {
    if (RefuseUnsupportedFunction())
        return 0;
    const QuadEstimatorScope estimator(*this);
    return AEM_Run();
}

// Descends along a gradient from forward differences, starting at the factors held in the object.
// Each of the 20 iterations makes up to three full runs. A failed run ends the search with the
// factors of that run still set.
int KyrAnal::AEM_SearchModel9() {
    if (RefuseUnsupportedFunction())
        return 0;
    const QuadEstimatorScope estimator(*this);
    double x = dEstParLeadDistFactor, y = dEstParGndSizeFactor;
    double c = 0.0;
    if (!AEM_EvaluateFactors(x, y, &c))
        return 0;
    bool lastIsBest = true;
    double d = 0.1;
    for (int iteration = 0; iteration < 20; ++iteration) {
        double e1 = 0.0, e2 = 0.0, e = 0.0;
        if (!AEM_EvaluateFactors(x + d, y, &e1) || !AEM_EvaluateFactors(x, y + d, &e2))
            return 0;
        // The two difference runs have overwritten the object's results, so it no longer holds the
        // best point.
        lastIsBest = false;
        const double g = std::sqrt((e1 - c) * (e1 - c) + (e2 - c) * (e2 - c));
        // A flat neighbourhood gives no direction: the step only shrinks.
        bool better = false;
        if (g > 0.0 && std::isfinite(g)) {
            // Dividing by g makes the move exactly d long, whatever the size of the gradient.
            // Differences of 3 and 4 give g = 5 and a move of -0.6 d and -0.8 d.
            const double tx = x - d * (e1 - c) / g, ty = y - d * (e2 - c) / g;
            if (!AEM_EvaluateFactors(tx, ty, &e))
                return 0;
            if (c > e) {
                x = tx, y = ty, c = e;
                better = lastIsBest = true;
            }
        }
        // An accepted move keeps the step length; a rejected one shortens it, so the next
        // iteration looks closer to the same point.
        if (!better)
            d *= 0.618;
        // Error, rho and factors shown are those of the last run, which may be a rejected trial.
        SetStatusText(common::CFormat("Iter#%d, Error:%.5f, Rho:%.2f, Step:%.5f, Dist:%.4f, Size:%.4f",
                                      iteration, dGrFitError, dAemRho, d, dEstParLeadDistFactor,
                                      dEstParGndSizeFactor));
    }
    // The object keeps the states and results of the best point found.
    if (!lastIsBest && !AEM_EvaluateFactors(x, y, &c))
        return 0;
    return 1;
}
