#pragma once

#include <complex>

/// One image of a point source in layered soil, from one exponential of a fitted kernel component:
/// the component is approximated by the sum of cAmplitude·exp(cExponent·λ) over its terms.
struct ImageTerm {
    std::complex<double> cPole;       ///< z, the pencil eigenvalue: exp(cExponent · sample step)
    std::complex<double> cAmplitude;  ///< A
    std::complex<double> cExponent;   ///< α = ln z / step, metres
    std::complex<double> cDepth;      ///< α plus the depth shift of the type, metres
    int iType = 0;                    ///< 1..4: how source and observation depths shift the depth
};

/// The term's complex depth seen by a source at depth zs and an observation point at depth zo
/// (metres, positive down): its real part shifted by the type. The term contributes
/// Re(A / sqrt(D²)) to the sum of 1/R terms on the vertical through the source.
std::complex<double> ShiftedImageDepth(const ImageTerm& term, double zs, double zo);
