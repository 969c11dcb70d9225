#pragma once

#include <string>

/// Dense matrix of ints with the storage rules of CMatrix (numeric/cmatrix.h).
class CIntMatrix {
public:
    std::string name;
    int nrows = 0;
    int ncols = 0;
    int** entry = nullptr;
    int maxrows = 0;
    int maxcols = 0;

    CIntMatrix() = default;
    CIntMatrix(const CIntMatrix&) = delete;
    CIntMatrix& operator=(const CIntMatrix&) = delete;
    ~CIntMatrix();

    void Release();
    void Allocate(int n);
    void Allocate(int rows, int cols);
    void Resize(int n);
    void Resize(int rows, int cols);
};
