#include "forms/formnumberformat.h"

#include <cmath>

#include "common/ansitext.h"
#include "common/cformat.h"

namespace {

// One row of a ladder: below `limit` (compared with |x|) the value times `factor` is printed with
// `format`; a null format gives the fixed text instead.
struct Row {
    double limit;
    const char* format;
    double factor = 1.0;
};

// The first row whose limit |x| stays below, or the last row; a NaN passes no test.
template <std::size_t N>
std::string Ladder(double x, const Row (&rows)[N], const char* zeroText) {
    const double a = std::fabs(x);
    if (zeroText != nullptr && a == 0.0)
        return common::TrimWhite(zeroText);
    const Row* row = &rows[N - 1];
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (a < rows[i].limit) {
            row = &rows[i];
            break;
        }
    }
    return common::TrimWhite(common::CFormat(row->format, x * row->factor));
}

}  // namespace

std::string FormatXAxisLabel(double x) {
    static const Row rows[] = {{1e-4, "%.3e"},   {0.001, "%.7f"}, {0.01, "%.6f"}, {0.1, "%.5f"},
                               {1, "%.4f"},      {10, "%.3f"},    {100, "%.2f"},  {1000, "%.1f"},
                               {100000, "%.0f"}, {0, "%9.3e"}};
    return Ladder(x, rows, "     0.00");
}

std::string FormatYAxisLabel(double x) {
    // The five smallest thresholds are single-precision constants compared with the double.
    const double a = std::fabs(x);
    if (a < static_cast<double>(1e-5f))
        return "0.00";
    static const Row rows[] = {{static_cast<double>(1e-4f), "%9.6f"},
                               {static_cast<double>(0.001f), "%9.5f"},
                               {static_cast<double>(0.01f), "%9.4f"},
                               {static_cast<double>(0.1f), "%9.3f"},
                               {10, "%9.2f"},
                               {100, "%9.1f"},
                               {100000, "%9.0f"},
                               {0, nullptr}};
    for (const Row& row : rows) {
        if (row.format == nullptr)
            break;
        if (a < row.limit)
            return common::TrimWhite(common::CFormat(row.format, x));
    }
    return "***";
}

std::string FormatReadout(double x) {
    static const Row rows[] = {{1e-4, "%.4e"},  {0.001, "%.8f"},   {0.01, "%.7f"}, {0.1, "%.6f"},
                               {1, "%.5f"},     {10, "%.4f"},      {100, "%.3f"},  {1000, "%.2f"},
                               {10000, "%.1f"}, {1000000, "%.0f"}, {0, "%.4e"}};
    return Ladder(x, rows, "     0.00");
}

std::string FormatDecadeLabel(double x) {
    static const Row rows[] = {{1e-12, "%.3fp", 1e12}, {1e-9, "%.0fp", 1e12}, {1e-6, "%.3fn", 1e9},
                               {0.001, "%.0fu", 1e6},  {1, "%.0fm", 1e3},     {1000, "%.0f", 1},
                               {1e6, "%.0fk", 1e-3},   {1e9, "%.0fM", 1e-6},  {0, "%.0fG", 1e-9}};
    return Ladder(x, rows, "     0");
}

std::string FormatSiValue(double x) {
    static const Row rows[] = {{1e-9, "%9.1fp", 1e12}, {1e-6, "%9.1fn", 1e9},  {0.001, "%9.1fu", 1e6},
                               {1, "%9.1fm", 1e3},     {1000, "%9.1f", 1},     {1e6, "%9.1fk", 1e-3},
                               {1e9, "%9.1fM", 1e-6},  {1e12, "%9.1fG", 1e-9}, {1e15, "%9.1fT", 1e-12},
                               {0, "%9.2fP", 1e-15}};
    return Ladder(x, rows, "     0.00");
}
