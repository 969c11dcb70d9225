#include "numeric/blasthreads.h"

#include <cblas.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "common/parallelpolicy.h"

namespace numeric {
namespace {

struct Holders {
    std::mutex mutex;
    std::vector<int> counts;  // one entry per live scope
    int saved = 1;            // OpenBLAS's count before the first scope
    int current = 0;          // the count set now; 0 when no scope is alive
};

Holders& TheHolders() {
    static Holders holders;
    return holders;
}

// Sets the smallest count of the live scopes, when it differs from the one set.
void Apply(Holders& h) {
    const int wanted = h.counts.empty() ? h.saved : *std::min_element(h.counts.begin(), h.counts.end());
    if (wanted != h.current || h.counts.empty())
        openblas_set_num_threads(wanted);
    h.current = h.counts.empty() ? 0 : wanted;
}

}  // namespace

BlasThreads::BlasThreads(int threads)
    : m_threads(parallel::InsideParallelWork() ? 1 : std::clamp(threads, 1, parallel::Processors())) {
    Holders& h = TheHolders();
    std::lock_guard lock(h.mutex);
    if (h.counts.empty())
        h.saved = openblas_get_num_threads();
    h.counts.push_back(m_threads);
    Apply(h);
}

BlasThreads::~BlasThreads() {
    Holders& h = TheHolders();
    std::lock_guard lock(h.mutex);
    h.counts.erase(std::find(h.counts.begin(), h.counts.end(), m_threads));
    Apply(h);
}

}  // namespace numeric
