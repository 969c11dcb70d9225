#pragma once

// How finely a round solid is cut into facets for the size it takes on the screen.

/// Slices (and stacks) enough for a sphere drawn `pixels` pixels in radius: the facets' edges
/// stay within half a pixel of the true outline, so a sphere a few pixels across needs far fewer
/// than one that fills the window. Never more than `slices`, never fewer than 4 (a coarser sphere
/// would not look round when it grows a little); `pixels` of 0 or less (size unknown) keeps
/// `slices`.
int SlicesForScreenRadius(int slices, double pixels);
