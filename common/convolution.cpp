#include "common/convolution.h"

double ConvolutionTerm(const std::vector<double>& a, const std::vector<double>& b, int i) {
    const int na = static_cast<int>(a.size());
    const int nb = static_cast<int>(b.size());
    double sum = 0;
    for (int k = 0; k < na - 1; ++k)
        if (i - k >= 0 && i - k < nb - 1)
            sum += a[k] * b[i - k];
    return sum;
}

std::vector<double> ConvolveSequences(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.empty() || b.empty())
        return {};
    std::vector<double> result(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = ConvolutionTerm(a, b, static_cast<int>(i));
    return result;
}
