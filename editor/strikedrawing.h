#pragma once

namespace platform {
class Dc;
}
struct LsaResults;
struct ViewTransform;

namespace editor {

/// The strike points of the lightning analysis, as small red crosses: those of crest step `step`,
/// or of every step when `step` is -1.
void DrawLsaStrikes(platform::Dc& dc, const ViewTransform& view, const LsaResults& results, int step);

}  // namespace editor
