#pragma once

// Kelvin functions of a real argument and the internal resistance of a solid round wire.
// The functions come from fitted nine-term polynomials: the power series up to |x| = 10 (about
// 1e-8 relative) and the asymptotic expansions above (about 1e-6 relative), away from the zeros.

/// Stands for an infinite or undefined function value (a little below 2^252).
inline constexpr double KELVIN_BIG = 7.23700557733226e75;

/// Result codes of the Kelvin routines.
inline constexpr int kKelvinOk = 0;
/// The argument is negative: ker, kei and their companions are undefined (returned as KELVIN_BIG).
inline constexpr int kKelvinNegativeArgument = 34;
/// |x| > 1000: every defined value is returned as 0.
inline constexpr int kKelvinOutOfRange = 129;

/// ber, bei, ker, kei of x. ber and bei are even; ker and kei exist for x > 0 only.
void KelvinBerBei(double x, double& ber, double& bei, double& ker, double& kei, int& code);

/// First derivatives ber', bei', ker', kei' by x. ber' and bei' are odd.
void KelvinDerivatives(double x, double& dber, double& dbei, double& dker, double& dkei, int& code);

/// Kelvin functions of order 1, combined from the derivatives of order 0.
void KelvinFunctionsOrder1(double x, double& ber1, double& bei1, double& ker1, double& kei1, int& code);

/// AC resistance per metre (ohms per metre) of a solid non-magnetic wire of circular cross-section:
/// frequency in Hz, conductivity in siemens per metre, radius in metres. Tends to the DC value
/// 1/(pi r^2 sigma) at low frequency. A frequency of 0 or less gives the DC value; an argument
/// k·r beyond the range of the Kelvin functions gives the thin-skin limit 1/(2 pi r delta sigma).
double ConductorInternalResistance(double frequency, double conductivity, double radius);

/// Integral from x to 9 of sqrt(ker(t)^2 + kei(t)^2) / t dt by Simpson's rule on 24 intervals of
/// equal ratio. x < 1e-10 gives 1e20 with code 1, x > 8.9 gives 0 with code 2; otherwise the code
/// is that of the Kelvin functions (0 when valid).
double KelvinIntegral(double x, int& code);
