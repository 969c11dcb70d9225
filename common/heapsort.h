#pragma once

#include <cstdint>
#include <string>
#include <vector>

// In-place heap sorts, ascending by key, not stable; companion arrays are permuted with their
// keys. Ties between the two children of the sinking step go to the right child in the double
// sorts that carry a companion and to the left child in the others, so equal keys end in the
// same order as they always did. Strings compare byte by byte as unsigned values. Fewer than two
// keys (or a companion vector shorter than its keys) leave everything unchanged.

void SortDoubles(double* keys, int n);
void SortDoublePairs(double* keys, double* companion, int n);
void SortDoublesWithIntArray(double* keys, int* companion, int n);
void SortDoubleVectorWithIntArray(std::vector<double>& keys, int* companion);
void SortDoublesWithIndex(std::vector<double>& keys, std::vector<int>& companion);
void SortDoublesWithStrings(std::vector<double>& keys, std::vector<std::string>& companion);
void SortStrings(std::string* keys, int n);
void SortStringsWithIndex(std::string* keys, std::int32_t* companion, int n);
void SortStringsWithStrings(std::string* keys, std::string* companion, int n);
void SortTimesWithStrings(std::int64_t* keys, std::string* companion, int n);
void SortTimesWithTwoStrings(std::int64_t* keys, std::string* first, std::string* second, int n);
/// Heapsorts the first n keys ascending and permutes partnerA and partnerB with them.
void SortIntTriples(int keys[], int partnerA[], int partnerB[], int n);
