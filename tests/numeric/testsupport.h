#pragma once

// Helpers shared by the numeric tests: LAPACK (OpenBLAS's, test-only) as the oracle, random
// matrices with printed seeds, and a recording user-interaction backend.

#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/progress.h"
#include "numeric/rawarrays.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void zgetrf_(const int* m, const int* n, std::complex<double>* a, const int* lda, int* ipiv, int* info);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb,
            int* info);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork,
             int* info);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda,
             double* s, double* u, const int* ldu, double* vt, const int* ldvt, double* work,
             const int* lwork, int* info, std::size_t, std::size_t);
void zgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, std::complex<double>* a,
             const int* lda, double* s, std::complex<double>* u, const int* ldu, std::complex<double>* vt,
             const int* ldvt, std::complex<double>* work, const int* lwork, double* rwork, int* info,
             std::size_t, std::size_t);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr,
            double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr, double* work,
            const int* lwork, int* info, std::size_t, std::size_t);
}

namespace numeric_test {

using Complex = std::complex<double>;

/// Installs a recording backend for the test's lifetime and clears the stop flag.
class Recording {
public:
    Recording() { g_bStopRequested = 0; }
    ~Recording() { g_bStopRequested = 0; }
    platform::testing::RecordingUserInteraction& operator*() { return *raw_; }
    platform::testing::RecordingUserInteraction* operator->() { return raw_.Get(); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : raw_->Messages())
            texts.push_back(m.text);
        return texts;
    }
    std::vector<std::string> StatusTexts() const {
        std::vector<std::string> texts;
        for (const auto& s : raw_->StatusTexts())
            texts.push_back(s.text);
        return texts;
    }

private:
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> raw_;
};

/// Owns a raw real array.
struct RealArray {
    RealArray(int rows, int cols) : rows(rows), cols(cols), a(NewRealArray2D(rows, cols)) {}
    RealArray(std::initializer_list<std::initializer_list<double>> values)
        : RealArray(static_cast<int>(values.size()), static_cast<int>(values.begin()->size())) {
        int i = 0;
        for (const auto& row : values) {
            int j = 0;
            for (double v : row)
                a[i][j++] = v;
            ++i;
        }
    }
    ~RealArray() { FreeRealArray2D(a); }
    RealArray(const RealArray& o) : RealArray(o.rows, o.cols) {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                a[i][j] = o.a[i][j];
    }
    RealArray& operator=(const RealArray&) = delete;
    /// Column-major copy for LAPACK.
    std::vector<double> ColumnMajor() const {
        std::vector<double> m(static_cast<std::size_t>(rows) * cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                m[static_cast<std::size_t>(j) * rows + i] = a[i][j];
        return m;
    }
    int rows, cols;
    double** a;
};

struct ComplexArray {
    ComplexArray(int rows, int cols) : rows(rows), cols(cols), a(NewComplexArray2D(rows, cols)) {}
    ~ComplexArray() { FreeComplexArray2D(a); }
    ComplexArray(const ComplexArray& o) : ComplexArray(o.rows, o.cols) {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                a[i][j] = o.a[i][j];
    }
    ComplexArray& operator=(const ComplexArray&) = delete;
    std::vector<Complex> ColumnMajor() const {
        std::vector<Complex> m(static_cast<std::size_t>(rows) * cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                m[static_cast<std::size_t>(j) * rows + i] = a[i][j];
        return m;
    }
    int rows, cols;
    Complex** a;
};

inline RealArray RandomReal(int rows, int cols, unsigned seed, double diagonalBoost = 0.0) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    RealArray m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m.a[i][j] = u(random);
    for (int i = 0; i < std::min(rows, cols); ++i)
        m.a[i][i] += diagonalBoost;
    return m;
}

inline ComplexArray RandomComplex(int rows, int cols, unsigned seed, double diagonalBoost = 0.0) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    ComplexArray m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m.a[i][j] = Complex(u(random), u(random));
    for (int i = 0; i < std::min(rows, cols); ++i)
        m.a[i][i] += diagonalBoost;
    return m;
}

/// A dense real matrix from its rows (all of the first row's length).
inline CMatrix Make(std::initializer_list<std::initializer_list<double>> rows) {
    CMatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    int i = 0;
    for (const auto& r : rows) {
        int j = 0;
        for (double v : r)
            m.entry[i][j++] = v;
        ++i;
    }
    return m;
}

inline CVector MakeVector(std::initializer_list<double> values) {
    CVector v;
    v.Set(std::vector<double>(values));
    return v;
}

}  // namespace numeric_test
