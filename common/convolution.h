#pragma once

#include <vector>

/// result[i] = sum of a[k] b[i - k] with k < na - 1 and 0 <= i - k < nb - 1 (the last element of
/// each operand is left out); the result has na + nb - 1 elements.
std::vector<double> ConvolveSequences(const std::vector<double>& a, const std::vector<double>& b);
double ConvolutionTerm(const std::vector<double>& a, const std::vector<double>& b, int i);
