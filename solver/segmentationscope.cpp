#include "solver/segmentationscope.h"

namespace {
thread_local M139Slvr* t_segmenting = nullptr;
}

SegmentationScope::SegmentationScope(M139Slvr* solver) : m_previous(t_segmenting) {
    t_segmenting = solver;
}

SegmentationScope::~SegmentationScope() {
    t_segmenting = m_previous;
}

M139Slvr* SegmentationScope::Current() {
    return t_segmenting;
}
