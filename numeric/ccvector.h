#pragma once

#include <complex>
#include <string>

class CVector;

/// Dense complex vector; the twin of CVector with complex elements.
class CCVector {
public:
    int nsize = 0;
    std::complex<double>* entry = nullptr;
    std::string name;
    int maxsize = 0;

    CCVector() = default;
    explicit CCVector(int n);
    CCVector(const CCVector& other);
    ~CCVector();

    CCVector& operator=(const CCVector& other);

    void Release();
    void Allocate(int n);
    /// Keeps the storage when maxsize >= n, else n fresh zeros.
    void SetSize(int n);
    void Resize(int n);
    void Zero();
    void Set(const std::complex<double>* values, int n);

    CCVector& operator+(const CCVector& w) const;
    CCVector& operator-(const CCVector& w) const;
    /// Unconjugated dot product.
    std::complex<double> operator*(const CCVector& w) const;
    CCVector& operator*(std::complex<double> s) const;
    CCVector& operator+=(const CCVector& w);
    CCVector& operator-=(const CCVector& w);

    int SetBlock(const CCVector& source, int k);
    void Append(std::complex<double> value);
    void Negate();
    /// 0: largest modulus, 1: mean modulus, 2: mean squared modulus.
    double Norm(int iOrder) const;
    std::complex<double> Sum() const;
    /// Interleaved (real, imaginary) form as a pooled real vector of 2·nsize elements.
    CVector& ConvertToReal() const;
    /// Adds element max(node1, node2) into min(node1, node2) and removes it; numeric/kronreduction.cpp.
    int CombineNodes(int node1, int node2);
};

CCVector& operator*(std::complex<double> s, const CCVector& v);
