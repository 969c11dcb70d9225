// How the fine segmentation divides one segment: uniform pieces, or pieces that grow geometrically
// away from the ends whose class asks for grading (free ends, corners and branches).

#include <algorithm>
#include <cmath>

#include "common/wholenumbers.h"
#include "solver/ccondseg.h"

namespace {

/// Piece counts are computed in doubles and held before they become ints, so that a damaged
/// option (a first length of almost nothing) or a length beyond any double cannot overflow them.
constexpr int kMaxPieces = 1000000;

int Truncated(double value) {
    return common::TruncatedWholeNumber(value, -kMaxPieces, kMaxPieces);
}

}  // namespace

int CCondSeg::ComputeSubdivision() {
    const double length = dLength;
    const double l0 = dFirstPieceLength;
    const double q = dGrowthFactor;
    if (length < 1.1 * l0)
        return 0;
    bool graded1 = iNode1 != 1;
    bool graded2 = iNode2 != 1;
    // Grading needs a growth above 1 and a positive first piece; without them the pieces are uniform.
    if (!(q > 1.0) || !(l0 > 0.0))
        graded1 = graded2 = false;

    if (!graded1 && !graded2) {
        const int k = dMaxPieceLength > 0.0 ? Truncated(length / dMaxPieceLength + 0.5) : 1;
        nStart = nEnd = 0;
        nUniform = k;
        if (k > 1) {
            dFirstPieceLength = length / k;
            return k - 1;
        }
        return 0;
    }
    const double lnq = std::log(q);
    const double ratio = length / l0;
    const double half = graded1 && graded2 ? ratio / 2.0 : ratio;
    const int m = std::max(1, std::min(Truncated(std::log((q - 1.0) * half + 1.0) / lnq + 1.0), nMaxGraded));
    const double sum = (graded1 && graded2 ? 2.0 : 1.0) * (std::pow(q, m) - 1.0) / (q - 1.0);
    const double last = std::pow(q, m - 1);
    const int k = Truncated(std::max(0.0, (ratio - sum) / last) + 0.5);
    nUniform = k;
    if (graded1 && graded2) {
        nStart = nEnd = m;
        dFirstPieceLength = length / (k * last + sum);
        return k + 2 * m - 1;
    }
    if (graded2) {
        // The division starts with the uniform pieces, then shrinks towards end 2.
        nStart = 0;
        nEnd = m;
        dFirstPieceLength = length * last / (k * last + sum);
    } else {
        nStart = m;
        nEnd = 0;
        dFirstPieceLength = length / (k * last + sum);
    }
    return k + m - 1;
}
