#pragma once

class M139Slvr;

/// While alive, names the solver whose segmentation runs on this thread. Elements add their
/// segments and report their checks to it rather than to their case's solver, so that a private
/// solver (a single-element resistance, a soil worker's forward model) never writes into the case's
/// solver, which another thread may be using.
class SegmentationScope {
public:
    explicit SegmentationScope(M139Slvr* solver);
    ~SegmentationScope();
    SegmentationScope(const SegmentationScope&) = delete;
    SegmentationScope& operator=(const SegmentationScope&) = delete;

    /// The innermost solver segmenting on this thread, or null.
    static M139Slvr* Current();

private:
    M139Slvr* m_previous;
};
