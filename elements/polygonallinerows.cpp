/*
 * Holds one replaceable function pointer that turns an element into its polygonal line, answering
 * null while none is set.
 */
#include "elements/polygonallinerows.h"

#include "elements/electrode.h"

namespace polygonalline {

namespace {

Rows g_rows = nullptr;

}  // namespace

Rows RegisterRows(Rows rows) {
    const Rows before = g_rows;
    g_rows = rows;
    return before;
}

std::unique_ptr<Electrode> Substitute(Electrode& element) {
    return g_rows != nullptr ? g_rows(element) : nullptr;
}

}  // namespace polygonalline
