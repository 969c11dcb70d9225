/*
 * One heap sort template does the work, and the public functions only choose the key type, the
 * companion arrays and the tie rule. It first builds a heap with the largest key on top, then
 * repeatedly moves the top behind the shrinking heap. The pointer versions need n elements in
 * every array passed.
 */
#include "common/heapsort.h"

#include <tuple>
#include <utility>

namespace {

enum class Ties { Left, Right };

/// The heap sort of the classic numerical library, on 1-based positions mapped to keys[0..n-1];
/// each companion array moves with its key.
template <typename Key, typename... Companions>
void HeapSort(Ties ties, int n, Key* keys, Companions*... companions) {
    if (n < 2)
        return;
    auto load = [&](int i) {
        return std::make_tuple(std::move(keys[i - 1]), std::move(companions[i - 1])...);
    };
    auto store = [&](int i, auto&& record) {
        std::apply(
            [&](auto&& key, auto&&... rest) {
                keys[i - 1] = std::move(key);
                ((companions[i - 1] = std::move(rest)), ...);
            },
            std::move(record));
    };
    auto move = [&](int to, int from) {
        keys[to - 1] = std::move(keys[from - 1]);
        ((companions[to - 1] = std::move(companions[from - 1])), ...);
    };
    // Positions above n / 2 have no children, so building starts just below l: with n = 5, l is 3
    // and the records at 2 and then 1 sink. After that l stays 1 and each pass takes one record
    // off the heap.
    int l = (n >> 1) + 1;
    int ir = n;
    for (;;) {
        decltype(load(1)) record;
        if (l > 1) {
            record = load(--l);
        } else {
            // The last record must be lifted out before the top, the largest, is moved into its
            // place.
            record = load(ir);
            move(ir, 1);
            if (--ir == 1) {
                store(1, std::move(record));
                break;
            }
        }
        // This refers into record, so it is valid for comparing only until the final store moves
        // the record out.
        const Key& key = std::get<0>(record);
        int i = l;
        int j = l + l;
        while (j <= ir) {
            if (j < ir) {
                // Position j is keys[j - 1] and its right sibling keys[j]. The two rules differ
                // only for equal children: with 4.0 and 4.0, Left stays at j and Right goes to j +
                // 1.
                const bool right = ties == Ties::Right ? !(keys[j] < keys[j - 1]) : keys[j - 1] < keys[j];
                if (right)
                    ++j;
            }
            // An equal child stops the sinking, since only a larger one moves up.
            if (key < keys[j - 1]) {
                move(i, j);
                i = j;
                j <<= 1;
            } else {
                break;
            }
        }
        store(i, std::move(record));
    }
}

}  // namespace

void SortDoubles(double* keys, int n) {
    HeapSort(Ties::Left, n, keys);
}

void SortDoublePairs(double* keys, double* companion, int n) {
    HeapSort(Ties::Right, n, keys, companion);
}

void SortDoublesWithIntArray(double* keys, int* companion, int n) {
    HeapSort(Ties::Right, n, keys, companion);
}

void SortDoubleVectorWithIntArray(std::vector<double>& keys, int* companion) {
    HeapSort(Ties::Right, static_cast<int>(keys.size()), keys.data(), companion);
}

void SortDoublesWithIndex(std::vector<double>& keys, std::vector<int>& companion) {
    // A longer companion is accepted, and its surplus entries stay where they are.
    if (companion.size() < keys.size())
        return;
    HeapSort(Ties::Right, static_cast<int>(keys.size()), keys.data(), companion.data());
}

void SortDoublesWithStrings(std::vector<double>& keys, std::vector<std::string>& companion) {
    if (companion.size() < keys.size())
        return;
    HeapSort(Ties::Right, static_cast<int>(keys.size()), keys.data(), companion.data());
}

void SortStrings(std::string* keys, int n) {
    HeapSort(Ties::Left, n, keys);
}

void SortStringsWithIndex(std::string* keys, std::int32_t* companion, int n) {
    HeapSort(Ties::Left, n, keys, companion);
}

void SortStringsWithStrings(std::string* keys, std::string* companion, int n) {
    HeapSort(Ties::Left, n, keys, companion);
}

void SortTimesWithStrings(std::int64_t* keys, std::string* companion, int n) {
    HeapSort(Ties::Left, n, keys, companion);
}

void SortTimesWithTwoStrings(std::int64_t* keys, std::string* first, std::string* second, int n) {
    HeapSort(Ties::Left, n, keys, first, second);
}

void SortIntTriples(int keys[], int partnerA[], int partnerB[], int n) {
    HeapSort(Ties::Left, n, keys, partnerA, partnerB);
}
