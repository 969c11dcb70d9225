#pragma once

#include <vector>

/// The striking-distance models of the lightning shielding analysis: the distance r (m) at which
/// a stroke of crest current I (kA) reaches an object of height h (m), and its inverse. Models 2
/// and 6 depend on the height; an index outside 0..6 gives 0.
namespace lsa {

inline constexpr int kModelCount = 7;

double StrikingDistance(int model, double crest, double height);
/// The inverses in closed form; model 3's is an approximation of its forward formula.
double CrestForDistance(int model, double distance, double height);
/// The model's display name, null outside 0..6.
const char* ModelName(int model);
/// Whether the model's distance depends on the height of the struck object.
bool ModelUsesHeight(int model);

}  // namespace lsa

/// Linear interpolation in a monotone table `xs` (ascending or descending, decided by its first
/// and last value) with values `ys` parallel to it; held at the end values outside the table. Two
/// equal neighbouring x give the mean of their y. 0 for an empty table.
double InterpolateTable(double x, const std::vector<double>& xs, const std::vector<double>& ys);
