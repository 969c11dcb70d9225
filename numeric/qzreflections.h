#pragma once

// Householder reflections and the complex rotation of the QZ algorithm (Moler and Stewart).

/// Two-element reflection: flag 0 (all results 0, nothing to apply) when x2 is 0; otherwise flag
/// 1 and the pair (p, q) is transformed as t = p + u2·q, p += t·h1, q += t·h2.
void Reflector2(double x1, double x2, int& flag, double& u2, double& h1, double& h2);
/// Three-element reflection, skipped (flag 0) when x2 and x3 are both 0; t = p + u2·q + u3·r,
/// p += t·h1, q += t·h2, r += t·h3.
void Reflector3(double x1, double x2, double x3, int& flag, double& u2, double& u3, double& h1, double& h2,
                double& h3);
/// Complex rotation of the 2 x 2 standardisation: c, sr, si normalised to unit length.
void ComplexPairRotation(double a1, double a1i, double a2, double a2i, double& c, double& sr, double& si);
