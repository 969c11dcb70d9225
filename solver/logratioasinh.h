#pragma once

/// ln((b + sqrt(b² + c)) / (a + sqrt(a² + c))) = ∫ from a to b of dt / sqrt(t² + c), evaluated without
/// cancellation for either sign of a and b. For c <= 1e-8 (a line through the observation point):
/// ln(b / a) when both are positive, ln(a / b) when both are negative, else 0.
double LogRatioAsinh(double a, double b, double c);

/// ln((a + sqrt(a² + c)) / (b + sqrt(b² + c))), the negative of LogRatioAsinh, in its own stable form;
/// for c <= 1e-8: ln(a / b) when both are positive, ln(b / a) when both are negative, else 0.
double LogRatioAsinhReversed(double a, double b, double c);
