#pragma once

/// Largest value of Random15: the 15-bit range the system's noise and test data were sized for.
inline constexpr int kRandom15Max = 32767;

/// Pseudo-random integer from 0 to 32767 (the classic linear congruential generator with a 15-bit
/// output), the same on every platform. Thread-safe.
int Random15();
/// Restarts the sequence (the start value is 1).
void SeedRandom15(unsigned int seed);
/// Random15() / 32767.0, from 0 to 1 inclusive.
double UniformRandom();
