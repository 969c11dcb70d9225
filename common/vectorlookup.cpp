#include "common/vectorlookup.h"

#include <algorithm>

#include "common/messagebox.h"

namespace {

void NegativeIndexMessages() {
    KyrMessageBox("ERROR:Search Function Called with negative index");
    KyrMessageBox("It is advisable to abort the program");
}

bool SearchRange(int value, const int* values, int count, int& from, int& to) {
    if (from < 0 || to < 0) {
        NegativeIndexMessages();
        return false;
    }
    if (to < from)
        std::swap(from, to);
    if (count <= 0 || values == nullptr) {
        from = -1;
        return false;
    }
    const int last = std::min(to, count - 1);
    for (int i = from; i <= last; ++i) {
        if (values[i] == value) {
            from = i;
            return true;
        }
    }
    from = to + 1;
    return false;
}

template <typename T>
int IndexOfOrAppend(std::vector<T>& values, const T& value) {
    const auto it = std::find(values.begin(), values.end(), value);
    if (it != values.end())
        return static_cast<int>(it - values.begin());
    values.push_back(value);
    return static_cast<int>(values.size()) - 1;
}

/// Result codes: 1 with lo and hi adjacent around the value, or an exact hit in lo with hi = -1;
/// 0 outside the range (lo = -1, hi = 0 before the first end; lo = 0, hi = -1 beyond the last),
/// for an empty vector (both -1) or a negative index (with a message).
template <typename T>
int Bracket(const std::vector<T>& v, T value, int& lo, int& hi) {
    if (lo < 0 || hi < 0) {
        NegativeIndexMessages();
        return 0;
    }
    if (v.empty()) {
        lo = hi = -1;
        return 0;
    }
    if (lo > hi)
        std::swap(lo, hi);
    const int last = static_cast<int>(v.size()) - 1;
    lo = std::min(lo, last);
    hi = std::min(hi, last);
    if (v[lo] == value)
        return hi = -1, 1;
    if (v[hi] == value)
        return lo = hi, hi = -1, 1;
    const bool ascending = v.front() <= v.back();
    auto before = [&](T a, T b) { return ascending ? a < b : a > b; };
    if (before(value, v[lo]))
        return lo = -1, hi = 0, 0;
    if (before(v[hi], value))
        return lo = 0, hi = -1, 0;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (v[mid] == value)
            return lo = mid, hi = -1, 1;
        if (before(value, v[mid]))
            hi = mid;
        else
            lo = mid;
    }
    return 1;
}

}  // namespace

bool FindIntInRange(int value, const std::vector<int>& values, int& from, int& to) {
    return SearchRange(value, values.data(), static_cast<int>(values.size()), from, to);
}

int FindIntInVector(int value, const std::vector<int>& values) {
    int from = 0;
    int to = static_cast<int>(values.size()) - 1;
    return FindIntInRange(value, values, from, to) ? from : -1;
}

bool FindIntInArray(int value, const int* values, int count, int& from, int& to) {
    return SearchRange(value, values, count, from, to);
}

bool RemoveIntFromVector(std::vector<int>& values, int value) {
    const auto it = std::find(values.begin(), values.end(), value);
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

void ZeroIntVector(std::vector<int>& values) {
    std::fill(values.begin(), values.end(), 0);
}

void ZeroDoubleVector(std::vector<double>& values) {
    std::fill(values.begin(), values.end(), 0.0);
}

int IndexOfOrAppendInt(std::vector<int>& values, int value) {
    return IndexOfOrAppend(values, value);
}

int IndexOfOrAppendUInt(std::vector<std::uint32_t>& values, std::uint32_t value) {
    return IndexOfOrAppend(values, value);
}

int IndexOfOrAppendString(std::vector<std::string>& values, const std::string& value) {
    return IndexOfOrAppend(values, value);
}

int IndexOfOrAppendPair(std::vector<std::pair<std::uint32_t, std::uint32_t>>& values,
                        std::pair<std::uint32_t, std::uint32_t> value) {
    return IndexOfOrAppend(values, value);
}

int IndexOfOrAppendStringPair(std::vector<std::string>& first, std::vector<std::string>& second,
                              const std::string& a, const std::string& b) {
    const std::size_t n = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < n; ++i)
        if (first[i] == a && second[i] == b)
            return static_cast<int>(i);
    first.push_back(a);
    second.push_back(b);
    return static_cast<int>(n);
}

int IndexOfString(const std::vector<std::string>& values, const std::string& text) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == text)
            return static_cast<int>(i);
    return -1;
}

int BracketSearch(const std::vector<double>& values, double value, int& lo, int& hi) {
    return Bracket(values, value, lo, hi);
}

int BracketSearch(const std::vector<int>& values, int value, int& lo, int& hi) {
    return Bracket(values, value, lo, hi);
}

int BracketFind(const std::vector<double>& values, double value) {
    int lo = 0;
    int hi = static_cast<int>(values.size()) - 1;
    if (hi < 0)
        return -1;
    return (Bracket(values, value, lo, hi) == 1 && hi == -1) ? lo : -1;
}
