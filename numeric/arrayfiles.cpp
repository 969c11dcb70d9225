#include "numeric/arrayfiles.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/boundedread.h"

namespace {

// The files are little-endian and so is every machine the program runs on; the element bytes are
// copied as they stand.
static_assert(sizeof(int) == 4 && sizeof(double) == 8 && sizeof(std::complex<double>) == 16);

bool ReadCount(std::FILE* file, int& count) {
    std::int32_t value = 0;
    if (std::fread(&value, 1, sizeof value, file) != sizeof value)
        return false;
    count = value;
    return true;
}

template <class T>
int ReadArray(std::FILE* file, T*& values) {
    int count = 0;
    if (!ReadCount(file, count))
        return 0;
    if (count < 1 || count > kMaxArrayFileCount)
        return 0;
    std::vector<T> read;
    if (!ReadElements(file, static_cast<std::size_t>(count), read))
        return 0;
    T* fresh = new T[read.size()];
    std::copy(read.begin(), read.end(), fresh);
    delete[] values;
    values = fresh;
    return count;
}

template <class T>
bool WriteArray(std::FILE* file, const T* values, int count) {
    const std::int32_t stored = count;
    if (std::fwrite(&stored, 1, sizeof stored, file) != sizeof stored)
        return false;
    if (count <= 0)
        return true;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
    return std::fwrite(values, 1, bytes, file) == bytes;
}

// Heapsort with a heap-building phase and a selection phase, elements numbered from 1.
template <bool kPairs, bool kRightOnTie>
void HeapSort(int* keys, int* partners, int n) {
    if (n < 2)
        return;
    int* k = keys - 1;
    int* p = kPairs ? partners - 1 : nullptr;
    int l = n / 2 + 1;
    int r = n;
    for (;;) {
        int key = 0;
        int partner = 0;
        if (l > 1) {
            --l;
            key = k[l];
            if constexpr (kPairs)
                partner = p[l];
        } else {
            key = k[r];
            if constexpr (kPairs)
                partner = p[r];
            k[r] = k[1];
            if constexpr (kPairs)
                p[r] = p[1];
            if (--r == 1) {
                k[1] = key;
                if constexpr (kPairs)
                    p[1] = partner;
                return;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= r) {
            if (j < r && (kRightOnTie ? k[j] <= k[j + 1] : k[j] < k[j + 1]))
                ++j;
            if (key < k[j]) {
                k[i] = k[j];
                if constexpr (kPairs)
                    p[i] = p[j];
                i = j;
                j += j;
            } else {
                j = r + 1;
            }
        }
        k[i] = key;
        if constexpr (kPairs)
            p[i] = partner;
    }
}

}  // namespace

int ReadIntArray(std::FILE* file, int*& values) {
    return ReadArray(file, values);
}
int ReadDoubleArray(std::FILE* file, double*& values) {
    return ReadArray(file, values);
}
int ReadComplexArray(std::FILE* file, std::complex<double>*& values) {
    return ReadArray(file, values);
}

bool WriteIntArray(std::FILE* file, const int* values, int count) {
    return WriteArray(file, values, count);
}
bool WriteDoubleArray(std::FILE* file, const double* values, int count) {
    return WriteArray(file, values, count);
}
bool WriteComplexArray(std::FILE* file, const std::complex<double>* values, int count) {
    return WriteArray(file, values, count);
}

void SortInts(int* keys, int n) {
    HeapSort<false, false>(keys, nullptr, n);
}
void SortIntPairs(int* keys, int* partners, int n) {
    HeapSort<true, true>(keys, partners, n);
}
