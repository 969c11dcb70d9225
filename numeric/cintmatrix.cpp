#include "numeric/cintmatrix.h"

#include "numeric/densedetail.h"

CIntMatrix::~CIntMatrix() {
    Release();
}
void CIntMatrix::Release() {
    numeric::detail::ReleaseMatrix(*this);
}
void CIntMatrix::Allocate(int n) {
    numeric::detail::AllocateMatrix(*this, n, n);
}
void CIntMatrix::Allocate(int rows, int cols) {
    numeric::detail::AllocateMatrix(*this, rows, cols);
}
void CIntMatrix::Resize(int n) {
    numeric::detail::ResizeMatrix(*this, n, n);
}
void CIntMatrix::Resize(int rows, int cols) {
    numeric::detail::ResizeMatrix(*this, rows, cols);
}
