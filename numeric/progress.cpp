#include "numeric/progress.h"

#include <cstdio>

#include "common/appglobals.h"
#include "common/messagebox.h"
#include "common/statustext.h"

namespace {
constexpr int kProgressMinimumDimension = 400;
}  // namespace

int ReportProgress(int i, int total, const char* text, int quiet) {
    if (g_bStopRequested.load(std::memory_order_relaxed))
        return 0;
    if (total < kProgressMinimumDimension || quiet || !text)
        return 1;
    const long long done = 100LL * (i + 1);
    const long long before = done / total;
    const long long after = (done + 100) / total;
    if (before != after) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%s %d%% completed (Dim=%d)", text, static_cast<int>(after),
                      total);
        SetStatusText(buffer, 0);
    }
    return 1;
}

void NumericStatusText(const char* text) {
    SetStatusText(text, 0);
}

void NumericMessage(const char* text) {
    KyrMessageBox(text);
}

bool NumericDeveloperLayout() {
    return g_DeveloperTree != 0;
}
