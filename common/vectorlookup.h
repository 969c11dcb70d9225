#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Finding values in vectors and arrays: exact matches, ranges, bracketing in sorted vectors;
// appending what is missing; clearing.

/// Searches values[from..to] for the value; true with its index in `from`.
bool FindIntInRange(int value, const std::vector<int>& values, int& from, int& to);
int FindIntInVector(int value, const std::vector<int>& values);
bool FindIntInArray(int value, const int* values, int count, int& from, int& to);
/// Erases the first entry equal to value; true when one was erased.
bool RemoveIntFromVector(std::vector<int>& values, int value);
void ZeroIntVector(std::vector<int>& values);
void ZeroDoubleVector(std::vector<double>& values);

// Index of the first element equal to the value; when none is equal the value is appended and
// the old size returned.
int IndexOfOrAppendInt(std::vector<int>& values, int value);
int IndexOfOrAppendUInt(std::vector<std::uint32_t>& values, std::uint32_t value);
int IndexOfOrAppendString(std::vector<std::string>& values, const std::string& value);
int IndexOfOrAppendPair(std::vector<std::pair<std::uint32_t, std::uint32_t>>& values,
                        std::pair<std::uint32_t, std::uint32_t> value);
/// Compares the first min(size) indexes of the two parallel vectors; appends to both.
int IndexOfOrAppendStringPair(std::vector<std::string>& first, std::vector<std::string>& second,
                              const std::string& a, const std::string& b);

/// Index of the first exactly equal string, -1 when none.
int IndexOfString(const std::vector<std::string>& values, const std::string& text);

/// Bisection search in a sorted vector (ascending or descending). See the source for the
/// result codes; lo and hi come back adjacent around the value, or lo = hi's partner -1 at ends.
int BracketSearch(const std::vector<double>& values, double value, int& lo, int& hi);
int BracketSearch(const std::vector<int>& values, int value, int& lo, int& hi);
/// Index of an exact hit, -1 when the value is not in the vector.
int BracketFind(const std::vector<double>& values, double value);
