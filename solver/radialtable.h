#pragma once

#include <vector>

/// A smooth function of a distance, held as cubic Hermite pieces on equal cells of [from, to]: one
/// lookup and three multiply-adds instead of the sum it stands for. The error of a piece of width h
/// is h⁴/384 times the fourth derivative, so a cell a fortieth of the function's length scale keeps
/// it near 1e-8 relative.
class RadialTable {
public:
    /// f(r) and f'(r) at the cell ends, given by `slope(r, f, df)`, over [from, to] in cells of at
    /// most `step` (at least one).
    template <class ValueAndSlope>
    void Build(double from, double to, double step, ValueAndSlope valueAndSlope);

    bool Empty() const { return coefficients_.empty(); }
    double From() const { return from_; }
    double To() const { return to_; }
    /// The piece's value at r; a distance beyond the ends extends the end piece.
    double operator()(double r) const {
        double x = (r - from_) * inverseStep_;
        int i = static_cast<int>(x);
        i = i < 0 ? 0 : (i > last_ ? last_ : i);
        const double t = x - i;
        const double* c = &coefficients_[static_cast<std::size_t>(i) * 4];
        return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
    }

private:
    double from_ = 0.0, to_ = 0.0, inverseStep_ = 0.0;
    int last_ = -1;
    std::vector<double> coefficients_;  ///< per cell, of t⁰..t³ with t in [0, 1)
};

template <class ValueAndSlope>
void RadialTable::Build(double from, double to, double step, ValueAndSlope valueAndSlope) {
    const double span = to > from ? to - from : 0.0;
    int cells = static_cast<int>(span / step) + 1;
    const double h = span > 0.0 ? span / cells : 1.0;
    from_ = from;
    to_ = from + span;
    inverseStep_ = 1.0 / h;
    last_ = cells - 1;
    coefficients_.assign(static_cast<std::size_t>(cells) * 4, 0.0);
    double f0 = 0.0, d0 = 0.0;
    valueAndSlope(from, f0, d0);
    for (int i = 0; i < cells; ++i) {
        double f1 = 0.0, d1 = 0.0;
        valueAndSlope(from + (i + 1) * h, f1, d1);
        const double s0 = d0 * h, s1 = d1 * h;
        double* c = &coefficients_[static_cast<std::size_t>(i) * 4];
        c[0] = f0;
        c[1] = s0;
        c[2] = 3.0 * (f1 - f0) - 2.0 * s0 - s1;
        c[3] = 2.0 * (f0 - f1) + s0 + s1;
        f0 = f1;
        d0 = d1;
    }
}
