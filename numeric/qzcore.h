#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "numeric/qzreflections.h"

// The QZ algorithm of Moler and Stewart (EISPACK qzhes, qzit, qzval, qzvec) on one-based matrix
// views, shared by the two generalized-eigenproblem drivers. A view is any type with
// `double& operator()(int i, int j)`; the drivers differ in storage, constants and progress.

namespace numeric::detail {

enum class QZPhase { TriangulariseB, ReduceA, Sweep, Deflation, ComplexQuotient };

struct QZSettings {
    double ep = 9.53674e-7;      // relative negligibility threshold
    double adHocShift = 1.1605;  // third element of the ad hoc shift's first column
    /// Progress hook: phase, and for ReduceA the row-reflection step (1, 2, ...) and its count;
    /// false ends the computation (a stop request).
    std::function<bool(QZPhase, int, int)> progress;
};

struct QZTolerances {
    double a = 0.0;
    double b = 0.0;
};

template <class M>
void ApplyRows2(M& m, int p, int q, int from, int to, double u2, double h1, double h2) {
    for (int j = from; j <= to; ++j) {
        const double t = m(p, j) + u2 * m(q, j);
        m(p, j) += t * h1;
        m(q, j) += t * h2;
    }
}

template <class M>
void ApplyColumns2(M& m, int p, int q, int from, int to, double u2, double h1, double h2) {
    for (int i = from; i <= to; ++i) {
        const double t = m(i, p) + u2 * m(i, q);
        m(i, p) += t * h1;
        m(i, q) += t * h2;
    }
}

/// qzhes: B upper triangular, A upper Hessenberg; z (identity first) accumulates the right
/// transformations when given. False on a stop.
template <class M>
bool QZReduce(M& a, M& b, int n, M* z, const QZSettings& s) {
    if (z)
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                (*z)(i, j) = i == j ? 1.0 : 0.0;
    if (n <= 1)
        return true;
    for (int l = 1; l <= n - 1; ++l) {
        if (s.progress && !s.progress(QZPhase::TriangulariseB, l, n - 1))
            return false;
        double sum = 0.0;
        for (int i = l + 1; i <= n; ++i)
            sum += std::fabs(b(i, l));
        if (sum == 0.0)
            continue;
        sum += std::fabs(b(l, l));
        double r = 0.0;
        for (int i = l; i <= n; ++i) {
            b(i, l) /= sum;
            r += b(i, l) * b(i, l);
        }
        r = std::copysign(std::sqrt(r), b(l, l));
        b(l, l) += r;
        const double rho = r * b(l, l);
        for (int j = l + 1; j <= n; ++j) {
            double t = 0.0;
            for (int i = l; i <= n; ++i)
                t += b(i, l) * b(i, j);
            t = -t / rho;
            for (int i = l; i <= n; ++i)
                b(i, j) += t * b(i, l);
        }
        for (int j = 1; j <= n; ++j) {
            double t = 0.0;
            for (int i = l; i <= n; ++i)
                t += b(i, l) * a(i, j);
            t = -t / rho;
            for (int i = l; i <= n; ++i)
                a(i, j) += t * b(i, l);
        }
        b(l, l) = -sum * r;
        for (int i = l + 1; i <= n; ++i)
            b(i, l) = 0.0;
    }
    if (n < 3)
        return true;
    for (int k = 1; k <= n - 2; ++k) {
        const int steps = n - k - 1;
        for (int lb = 1; lb <= steps; ++lb) {
            if (s.progress && !s.progress(QZPhase::ReduceA, lb, steps))
                return false;
            const int l = n - lb;
            const int l1 = l + 1;
            int flag = 0;
            double u2 = 0, h1 = 0, h2 = 0;
            Reflector2(a(l, k), a(l1, k), flag, u2, h1, h2);
            if (!flag)
                continue;
            ApplyRows2(a, l, l1, k, n, u2, h1, h2);
            a(l1, k) = 0.0;
            ApplyRows2(b, l, l1, l, n, u2, h1, h2);
            Reflector2(b(l1, l1), b(l1, l), flag, u2, h1, h2);
            if (!flag)
                continue;
            ApplyColumns2(b, l1, l, 1, l1, u2, h1, h2);
            b(l1, l) = 0.0;
            ApplyColumns2(a, l1, l, 1, n, u2, h1, h2);
            if (z)
                ApplyColumns2(*z, l1, l, 1, n, u2, h1, h2);
        }
    }
    return true;
}

/// qzit with the double shift only and Moler–Stewart iteration control. ierr: 0, or the end row of
/// the block that did not converge. False on a stop.
template <class M>
bool QZIterateCore(M& a, M& b, int n, QZTolerances& tol, M* z, int& ierr, const QZSettings& s) {
    ierr = 0;
    double anorm = 0.0;
    double bnorm = 0.0;
    for (int i = 1; i <= n; ++i) {
        double ani = i != 1 ? std::fabs(a(i, i - 1)) : 0.0;
        double bni = 0.0;
        for (int j = i; j <= n; ++j) {
            ani += std::fabs(a(i, j));
            bni += std::fabs(b(i, j));
        }
        anorm = std::max(anorm, ani);
        bnorm = std::max(bnorm, bni);
    }
    if (anorm == 0.0)
        anorm = s.ep;
    if (bnorm == 0.0)
        bnorm = s.ep;
    const double epsa = s.ep * anorm;
    const double epsb = s.ep * bnorm;
    tol.a = epsa;
    tol.b = epsb;
    const bool vectors = z != nullptr;
    int en = n;
    int enorn = n;
    int lor1 = 1;
    while (en > 2) {
        if (!vectors)
            enorn = en;
        int its = 0;
        const int na = en - 1;
        double previous1 = 0.0;
        double previous2 = 0.0;
        bool deflated = false;
        while (!deflated) {
            // Convergence or reducibility.
            int l = en;
            int lm1 = l - 1;
            for (; l > 1; --l) {
                lm1 = l - 1;
                if (std::fabs(a(l, lm1)) <= epsa)
                    break;
            }
            bool topChecked = false;
            while (!topChecked) {
                if (l > 1) {
                    a(l, l - 1) = 0.0;
                    if (l >= na) {  // a 1 x 1 or 2 x 2 block splits off at the bottom
                        en = l - 1;
                        deflated = true;
                        break;
                    }
                }
                // Small top of B: move the problem one row down.
                const int l1 = l + 1;
                if (std::fabs(b(l, l)) > epsb) {
                    topChecked = true;
                    break;
                }
                b(l, l) = 0.0;
                int flag = 0;
                double u2 = 0, h1 = 0, h2 = 0;
                Reflector2(a(l, l), a(l1, l), flag, u2, h1, h2);
                if (flag) {
                    ApplyRows2(a, l, l1, l, enorn, u2, h1, h2);
                    ApplyRows2(b, l, l1, l, enorn, u2, h1, h2);
                }
                l = l1;
            }
            if (deflated)
                break;
            const int ld = l;
            const int l1 = l + 1;
            ++its;
            const double sub1 = std::fabs(a(en, na));
            const double sub2 = std::fabs(a(na, en - 2));
            bool adHoc = false;
            if (its >= 2 && !(sub1 < 0.75 * previous1 || sub2 < 0.75 * previous2)) {
                if (its > 30) {
                    ierr = en;
                    return true;
                }
                adHoc = its == 10;
            }
            previous1 = sub1;
            previous2 = sub2;
            if (s.progress && !s.progress(QZPhase::Sweep, its, 0))
                return false;
            const double b11 = b(l, l);
            const double a11 = a(l, l) / b11;
            const double a21 = a(l1, l) / b11;
            double a1 = 0.0;
            double a2 = 1.0;
            double a3 = s.adHocShift;
            if (!adHoc) {
                double b22 = b(l1, l1);
                if (std::fabs(b22) < epsb)
                    b22 = epsb;
                double b33 = b(na, na);
                if (std::fabs(b33) < epsb)
                    b33 = epsb;
                double b44 = b(en, en);
                if (std::fabs(b44) < epsb)
                    b44 = epsb;
                const double a33 = a(na, na) / b33;
                const double a34 = a(na, en) / b44;
                const double a43 = a(en, na) / b33;
                const double a44 = a(en, en) / b44;
                const double b34 = b(na, en) / b44;
                const double a12 = a(l, l1) / b22;
                const double a22 = a(l1, l1) / b22;
                const double b12 = b(l, l1) / b22;
                a1 = ((a33 - a11) * (a44 - a11) - a34 * a43 + a43 * b34 * a11) / a21 + a12 - a11 * b12;
                a2 = (a22 - a11) - a21 * b12 - (a33 - a11) - (a44 - a11) + a43 * b34;
                a3 = a(l1 + 1, l1) / b22;
            }
            if (!vectors)
                lor1 = ld;
            // One double-shift sweep chasing the bulge down the block.
            for (int k = l; k <= na; ++k) {
                const bool notLast = k != na;
                const int k1 = k + 1;
                const int k2 = k + 2;
                const int km1 = std::max(k - 1, l);
                const int ll = std::min(en, k1 + 2);
                int flag = 0;
                double u2 = 0, u3 = 0, h1 = 0, h2 = 0, h3 = 0;
                if (!notLast) {
                    if (k != l) {
                        a1 = a(k, km1);
                        a2 = a(k1, km1);
                    }
                    Reflector2(a1, a2, flag, u2, h1, h2);
                    if (flag) {
                        ApplyRows2(a, k, k1, km1, enorn, u2, h1, h2);
                        ApplyRows2(b, k, k1, km1, enorn, u2, h1, h2);
                        if (k != l)
                            a(k1, km1) = 0.0;
                    }
                } else {
                    if (k != l) {
                        a1 = a(k, km1);
                        a2 = a(k1, km1);
                        a3 = a(k2, km1);
                    }
                    Reflector3(a1, a2, a3, flag, u2, u3, h1, h2, h3);
                    if (!flag)
                        continue;
                    for (int j = km1; j <= enorn; ++j) {
                        double t = a(k, j) + u2 * a(k1, j) + u3 * a(k2, j);
                        a(k, j) += t * h1;
                        a(k1, j) += t * h2;
                        a(k2, j) += t * h3;
                        t = b(k, j) + u2 * b(k1, j) + u3 * b(k2, j);
                        b(k, j) += t * h1;
                        b(k1, j) += t * h2;
                        b(k2, j) += t * h3;
                    }
                    if (k != l) {
                        a(k1, km1) = 0.0;
                        a(k2, km1) = 0.0;
                    }
                    // Restore B: zero b(k+2, k+1) and b(k+2, k).
                    Reflector3(b(k2, k2), b(k2, k1), b(k2, k), flag, u2, u3, h1, h2, h3);
                    if (flag) {
                        for (int i = lor1; i <= ll; ++i) {
                            double t = a(i, k2) + u2 * a(i, k1) + u3 * a(i, k);
                            a(i, k2) += t * h1;
                            a(i, k1) += t * h2;
                            a(i, k) += t * h3;
                            t = b(i, k2) + u2 * b(i, k1) + u3 * b(i, k);
                            b(i, k2) += t * h1;
                            b(i, k1) += t * h2;
                            b(i, k) += t * h3;
                        }
                        b(k2, k) = 0.0;
                        b(k2, k1) = 0.0;
                        if (z)
                            for (int i = 1; i <= n; ++i) {
                                const double t = (*z)(i, k2) + u2 * (*z)(i, k1) + u3 * (*z)(i, k);
                                (*z)(i, k2) += t * h1;
                                (*z)(i, k1) += t * h2;
                                (*z)(i, k) += t * h3;
                            }
                    }
                }
                // Zero b(k+1, k).
                Reflector2(b(k1, k1), b(k1, k), flag, u2, h1, h2);
                if (!flag)
                    continue;
                for (int i = lor1; i <= ll; ++i) {
                    double t = a(i, k1) + u2 * a(i, k);
                    a(i, k1) += t * h1;
                    a(i, k) += t * h2;
                    t = b(i, k1) + u2 * b(i, k);
                    b(i, k1) += t * h1;
                    b(i, k) += t * h2;
                }
                b(k1, k) = 0.0;
                if (z)
                    ApplyColumns2(*z, k1, k, 1, n, u2, h1, h2);
            }
        }
        if (s.progress && !s.progress(QZPhase::Deflation, en, 0))
            return false;
    }
    return true;
}

/// qzval, then qzvec with the work matrix. The eigenvalue of a complex pair computed first is
/// stored at the upper position. Vectors are normalised so that their largest component (the
/// last of equal ones) becomes exactly 1. False on a stop.
template <class M>
bool QZValuesVectorsCore(M& a, M& b, int n, const QZTolerances& tol, double* alfr, double* alfi, double* beta,
                         M* z, const QZSettings& s) {
    const double epsb = tol.b;
    const double substitute = (tol.a + tol.b) * 0.5;
    const auto R = [](int i) { return i - 1; };
    bool skip = false;
    for (int en = n; en >= 1; --en) {
        const int na = en - 1;
        if (skip) {
            skip = false;
            continue;
        }
        if (en == 1 || a(en, na) == 0.0) {
            alfr[R(en)] = b(en, en) < 0.0 ? -a(en, en) : a(en, en);
            beta[R(en)] = std::fabs(b(en, en));
            alfi[R(en)] = 0.0;
            continue;
        }
        skip = true;
        double an = 0, bn = 0, a11 = 0, a12 = 0, a21 = 0, a22 = 0, b11 = 0, b12 = 0, b22 = 0, e = 0, a1 = 0,
               a2 = 0;
        bool realPair = true;
        bool useA = false;
        bool applyZ = true;
        double d = 0.0;
        double c = 0.0;
        if (std::fabs(b(na, na)) <= epsb) {
            b(na, na) = 0.0;
            applyZ = false;
            useA = true;
        } else if (std::fabs(b(en, en)) <= epsb) {
            b(en, en) = 0.0;
            a1 = a(en, en);
            a2 = a(en, na);
            bn = 0.0;
        } else {
            an = std::fabs(a(na, na)) + std::fabs(a(na, en)) + std::fabs(a(en, na)) + std::fabs(a(en, en));
            bn = std::fabs(b(na, na)) + std::fabs(b(na, en)) + std::fabs(b(en, en));
            a11 = a(na, na) / an;
            a12 = a(na, en) / an;
            a21 = a(en, na) / an;
            a22 = a(en, en) / an;
            b11 = b(na, na) / bn;
            b12 = b(na, en) / bn;
            b22 = b(en, en) / bn;
            e = a11 / b11;
            double ei = a22 / b22;
            const double ss = a21 / (b11 * b22);
            double t = (a22 - e * b22) / b22;
            if (std::fabs(e) > std::fabs(ei)) {
                e = ei;
                t = (a11 - e * b11) / b11;
            }
            c = 0.5 * (t - ss * b12);
            d = c * c + ss * (a12 - e * b12);
            if (d < 0.0) {
                realPair = false;
            } else {
                e = e + (c + std::copysign(std::sqrt(d), c));
                a11 -= e * b11;
                a12 -= e * b12;
                a22 -= e * b22;
                if (std::fabs(a11) + std::fabs(a12) < std::fabs(a21) + std::fabs(a22)) {
                    a1 = a22;
                    a2 = a21;
                } else {
                    a1 = a12;
                    a2 = a11;
                }
            }
        }
        if (realPair) {
            int flag = 0;
            double u2 = 0, h1 = 0, h2 = 0;
            if (applyZ) {
                Reflector2(a1, a2, flag, u2, h1, h2);
                if (flag) {
                    ApplyColumns2(a, en, na, 1, en, u2, h1, h2);
                    ApplyColumns2(b, en, na, 1, en, u2, h1, h2);
                    if (z)
                        ApplyColumns2(*z, en, na, 1, n, u2, h1, h2);
                }
                if (bn != 0.0) {
                    if (an < std::fabs(e) * bn) {
                        a1 = b(na, na);
                        a2 = b(en, na);
                    } else {
                        useA = true;
                    }
                } else {
                    useA = false;
                    a1 = a2 = 0.0;  // nothing more: the block is already triangular
                }
            }
            if (useA) {
                a1 = a(na, na);
                a2 = a(en, na);
            }
            if (useA || (applyZ && bn != 0.0)) {
                Reflector2(a1, a2, flag, u2, h1, h2);
                if (flag) {
                    ApplyRows2(a, na, en, na, n, u2, h1, h2);
                    ApplyRows2(b, na, en, na, n, u2, h1, h2);
                }
            }
            a(en, na) = 0.0;
            b(en, na) = 0.0;
            alfr[R(na)] = b(na, na) < 0.0 ? -a(na, na) : a(na, na);
            alfr[R(en)] = b(en, en) < 0.0 ? -a(en, en) : a(en, en);
            beta[R(na)] = std::fabs(b(na, na));
            beta[R(en)] = std::fabs(b(en, en));
            alfi[R(na)] = 0.0;
            alfi[R(en)] = 0.0;
            continue;
        }
        // Two complex roots from the diagonal elements the complex transformations would give.
        e = e + c;
        const double ei = std::sqrt(-d);
        const double a11r = a11 - e * b11;
        const double a11i = ei * b11;
        const double a12r = a12 - e * b12;
        const double a12i = ei * b12;
        const double a22r = a22 - e * b22;
        const double a22i = ei * b22;
        double c1 = 0, c1i = 0, c2 = 0, c2i = 0;
        if (std::fabs(a11r) + std::fabs(a11i) + std::fabs(a12r) + std::fabs(a12i) <
            std::fabs(a21) + std::fabs(a22r) + std::fabs(a22i)) {
            c1 = a22r;
            c1i = a22i;
            c2 = -a21;
            c2i = 0.0;
        } else {
            c1 = a12r;
            c1i = a12i;
            c2 = -a11r;
            c2i = -a11i;
        }
        double cz = 0, szr = 0, szi = 0;
        ComplexPairRotation(c1, c1i, c2, c2i, cz, szr, szi);
        if (an < (std::fabs(e) + ei) * bn) {
            c1 = cz * b11 + szr * b12;
            c1i = szi * b12;
            c2 = szr * b22;
            c2i = szi * b22;
        } else {
            c1 = cz * a11 + szr * a12;
            c1i = szi * a12;
            c2 = cz * a21 + szr * a22;
            c2i = szi * a22;
        }
        double cq = 0, sqr = 0, sqi = 0;
        ComplexPairRotation(c1, c1i, c2, c2i, cq, sqr, sqi);
        const double ssr = sqr * szr + sqi * szi;
        const double ssi = sqr * szi - sqi * szr;
        for (int root = 1; root <= 2; ++root) {
            double tr = 0, ti = 0, dr = 0, di = 0;
            if (root == 1) {
                tr = cq * cz * a11 + cq * szr * a12 + sqr * cz * a21 + ssr * a22;
                ti = cq * szi * a12 - sqi * cz * a21 + ssi * a22;
                dr = cq * cz * b11 + cq * szr * b12 + ssr * b22;
                di = cq * szi * b12 + ssi * b22;
            } else {
                tr = ssr * a11 - sqr * cz * a12 - cq * szr * a21 + cq * cz * a22;
                ti = -ssi * a11 - sqi * cz * a12 + cq * szi * a21;
                dr = ssr * b11 - sqr * cz * b12 + cq * cz * b22;
                di = -ssi * b11 - sqi * cz * b12;
            }
            const double t = ti * dr - tr * di;
            const int j = root == 1 ? na : en;
            const double r = std::sqrt(dr * dr + di * di);
            beta[R(j)] = bn * r;
            alfr[R(j)] = an * (tr * dr + ti * di) / r;
            alfi[R(j)] = an * t / r;
        }
    }
    if (!z)
        return true;

    // Back-substitution for the vectors of the quasi-triangular pencil, stored in B.
    const auto guard = [substitute](double v) { return v == 0.0 ? substitute : v; };
    const auto divide = [&](double tr, double ti, double dr, double di, double& t1, double& t2) {
        if (dr == 0.0 && di == 0.0)
            dr = substitute;
        if (std::fabs(di) > std::fabs(dr)) {
            const double rr = dr / di;
            const double dd = dr * rr + di;
            t1 = (tr * rr + ti) / dd;
            t2 = (ti * rr - tr) / dd;
        } else {
            const double rr = di / dr;
            const double dd = dr + di * rr;
            t1 = (tr + ti * rr) / dd;
            t2 = (ti - tr * rr) / dd;
        }
    };
    skip = false;
    for (int en = n; en >= 1; --en) {
        if (skip) {
            skip = false;
            continue;
        }
        const int na = en - 1;
        if (alfi[R(en)] == 0.0) {
            int m = en;
            b(en, en) = 1.0;
            if (na == 0)
                continue;
            const double alfm = alfr[R(m)];
            const double betm = beta[R(m)];
            bool second = false;
            double zz = 0, sv = 0;
            for (int i = na; i >= 1; --i) {
                const double w = betm * a(i, i) - alfm * b(i, i);
                double r = 0.0;
                for (int j = m; j <= en; ++j)
                    r += (betm * a(i, j) - alfm * b(i, j)) * b(j, en);
                if (i != 1 && !second && betm * a(i, i - 1) != 0.0) {
                    zz = w;
                    sv = r;
                    second = true;
                    continue;
                }
                m = i;
                if (!second) {
                    b(i, en) = -r / guard(w);
                    continue;
                }
                const double x = betm * a(i, i + 1) - alfm * b(i, i + 1);
                const double y = betm * a(i + 1, i);
                const double q = guard(w * zz - x * y);
                const double t = (x * sv - zz * r) / q;
                b(i, en) = t;
                if (std::fabs(x) > std::fabs(zz))
                    b(i + 1, en) = (-r - w * t) / x;
                else
                    b(i + 1, en) = (-sv - y * t) / guard(zz);
                second = false;
            }
            continue;
        }
        // Complex vector for the eigenvalue at na: real part in column na, imaginary part in en.
        skip = true;
        int m = na;
        const double almr = alfr[R(m)];
        const double almi = alfi[R(m)];
        const double betm = beta[R(m)];
        const double y0 = guard(betm * a(en, na));
        b(na, na) = -almi * b(en, en) / y0;
        b(na, en) = (almr * b(en, en) - betm * a(en, en)) / y0;
        b(en, na) = 0.0;
        b(en, en) = 1.0;
        if (na - 1 == 0)
            continue;
        bool second = false;
        double zz = 0, z1 = 0, rs = 0, ss = 0;
        for (int i = na - 1; i >= 1; --i) {
            const double w = betm * a(i, i) - almr * b(i, i);
            const double w1 = -almi * b(i, i);
            double ra = 0.0;
            double sa = 0.0;
            for (int j = m; j <= en; ++j) {
                const double x = betm * a(i, j) - almr * b(i, j);
                const double x1 = -almi * b(i, j);
                ra += x * b(j, na) - x1 * b(j, en);
                sa += x * b(j, en) + x1 * b(j, na);
            }
            if (i != 1 && !second && betm * a(i, i - 1) != 0.0) {
                zz = w;
                z1 = w1;
                rs = ra;
                ss = sa;
                second = true;
                continue;
            }
            m = i;
            double t1 = 0, t2 = 0;
            if (s.progress && !s.progress(QZPhase::ComplexQuotient, i, 0))
                return false;
            if (!second) {
                divide(-ra, -sa, w, w1, t1, t2);
            } else {
                const double x = betm * a(i, i + 1) - almr * b(i, i + 1);
                const double x1 = -almi * b(i, i + 1);
                const double y = betm * a(i + 1, i);
                const double tr = y * ra - w * rs + w1 * ss;
                const double ti = y * sa - w * ss - w1 * rs;
                const double dr = w * zz - w1 * z1 - x * y;
                const double di = w * z1 + w1 * zz - x1 * y;
                divide(tr, ti, dr, di, t1, t2);
                b(i + 1, na) = t1;
                b(i + 1, en) = t2;
                second = false;
                if (std::fabs(y) > std::fabs(w) + std::fabs(w1)) {
                    t1 = (-rs - zz * b(i + 1, na) + z1 * b(i + 1, en)) / y;
                    t2 = (-ss - zz * b(i + 1, en) - z1 * b(i + 1, na)) / y;
                } else {
                    if (s.progress && !s.progress(QZPhase::ComplexQuotient, i, 0))
                        return false;
                    divide(-ra - x * b(i + 1, na) + x1 * b(i + 1, en),
                           -sa - x * b(i + 1, en) - x1 * b(i + 1, na), w, w1, t1, t2);
                }
            }
            b(i, na) = t1;
            b(i, en) = t2;
        }
    }
    // Back to the original coordinates.
    for (int j = n; j >= 1; --j)
        for (int i = 1; i <= n; ++i) {
            double sum = 0.0;
            for (int k = 1; k <= j; ++k)
                sum += (*z)(i, k) * b(k, j);
            (*z)(i, j) = sum;
        }
    // Normalisation, from the last column to the first.
    for (int j = n; j >= 1; --j) {
        if (alfi[R(j)] == 0.0 || j == 1) {
            double largest = 0.0;
            double divisor = 0.0;
            for (int i = 1; i <= n; ++i)
                if ((*z)(i, j) != 0.0 && std::fabs((*z)(i, j)) >= largest) {
                    largest = std::fabs((*z)(i, j));
                    divisor = (*z)(i, j);
                }
            if (divisor != 0.0)
                for (int i = 1; i <= n; ++i)
                    (*z)(i, j) /= divisor;
            continue;
        }
        // A pair: real part in column j - 1, imaginary part in column j.
        const int jr = j - 1;
        double largest = -1.0;
        double dr = 0.0;
        double di = 0.0;
        for (int i = 1; i <= n; ++i) {
            const double x = (*z)(i, jr);
            const double y = (*z)(i, j);
            const double mm = std::fabs(x) + std::fabs(y);
            if (mm == 0.0)
                continue;
            const double modulus = mm * std::sqrt((x / mm) * (x / mm) + (y / mm) * (y / mm));
            if (modulus >= largest) {
                largest = modulus;
                dr = x;
                di = y;
            }
        }
        for (int i = 1; i <= n; ++i) {
            if (s.progress && !s.progress(QZPhase::ComplexQuotient, i, 0))
                return false;
            double t1 = 0, t2 = 0;
            divide((*z)(i, jr), (*z)(i, j), dr, di, t1, t2);
            (*z)(i, jr) = t1;
            (*z)(i, j) = t2;
        }
        --j;
    }
    return true;
}

}  // namespace numeric::detail
