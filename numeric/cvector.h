#pragma once

#include <string>
#include <vector>

class CCVector;

/// Dense real vector. All members are public: callers read nsize and index entry directly. Fresh
/// storage is zero-filled; operators return pooled temporaries (numeric/temppool.h).
class CVector {
public:
    int nsize = 0;
    double* entry = nullptr;
    std::string name;
    int maxsize = 0;

    CVector() = default;
    explicit CVector(int n);
    /// Copies the nsize elements; the name is not copied.
    CVector(const CVector& other);
    ~CVector();

    /// Copies the elements into fresh storage, then releases the operator temporaries.
    /// Assigning an object to itself leaves it unchanged.
    CVector& operator=(const CVector& other);

    void Release();
    /// Release, then n zeros.
    void Allocate(int n);
    /// Keeps the storage when nsize >= n, else n fresh zeros.
    void SetSize(int n);
    /// Keeps the storage within the capacity, else fresh zeros receive the first min(old, new) elements.
    void Resize(int n);
    void Zero();
    void SetAll(double value);
    void Ones();
    void Set(const double* values, int n);
    void Set(const std::vector<double>& values);

    CVector& operator+(const CVector& w) const;
    CVector& operator-(const CVector& w) const;
    /// Dot product; 0 after a size-mismatch message.
    double operator*(const CVector& w) const;
    CVector& operator*(double s) const;
    CVector& operator+=(const CVector& w);
    CVector& operator-=(const CVector& w);
    CVector& ElementMultiply(const CVector& w) const;
    CVector& ElementDivide(const CVector& w) const;

    int SetBlock(const CVector& source, int k);
    void Append(double value);
    /// Exchanges element i with element index[i] for i from nsize - 1 down to 0; returns 1.
    int Permute(const int* index);
    void Negate();

    /// Euclidean norm.
    double Norm() const;
    /// 0: largest magnitude, 1: mean magnitude, 2: mean square.
    double Norm(int iOrder) const;
    /// Bisection for x between elements lo and hi of a monotonic run; see the implementation notes.
    int Search(double x, int& lo, int& hi) const;
    double Sum() const;
    /// Ascending heap sort in place.
    void Sort();
};

CVector& operator*(double s, const CVector& v);
