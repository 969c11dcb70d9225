#pragma once

#include <array>
#include <complex>
#include <string>
#include <string_view>

// Phase and conductor-role suffixes of terminal and bus names: "BUS_12_A" is phase A of bus
// BUS_12. The separator of a name is its last underscore, or (for the three splitting operations
// only) its first slash when it has no underscore. Comparisons are case-sensitive unless stated.

/// The text after the separator; empty for an empty name or one without separator.
std::string SuffixAfterSeparator(std::string_view name);
/// The text before the separator; the whole name when it has none.
std::string PrefixBeforeSeparator(std::string_view name);
/// The separator and the text after it; empty when there is none.
std::string SuffixFromSeparator(std::string_view name);
/// The suffix after the last underscore of a when both names are non-empty and b has the same
/// suffix; otherwise empty.
std::string CommonPhaseSuffix(std::string_view a, std::string_view b);

/// Phase codes 1..26: 1..3 phases A, B, C; 6, 7 lines L1, L2; 4, 5, 8, 9, 21..26 neutrals and grounds.
/// 0 for a name without underscore or an unknown suffix, except that an unknown suffix starting with
/// N counts as neutral (4) and one starting with G as ground (5). The suffix is upper-cased and
/// trailing blanks are dropped.
int PhaseCodeOfName(std::string_view name);
/// The label of codes 1..26, "?" for any other code.
std::string PhaseLabelOfCode(int code);
/// The phase rotation of phases A, B, C (1, a², a with a = e^(j·120°)); 0 for other names.
std::complex<double> PhaseOperatorOfName(std::string_view name);

/// The zero, positive and negative sequence components V0, V1, V2 of phases A, B, C given by their
/// real and imaginary parts; the three records receive (V0, V1, V2), (V2, V0, V1) and (V1, V2, V0).
void SymmetricalComponentsOfPhases(const std::array<double, 3>& real, const std::array<double, 3>& imaginary,
                                   std::array<std::complex<double>, 3>& first,
                                   std::array<std::complex<double>, 3>& second,
                                   std::array<std::complex<double>, 3>& third);

bool IsPhaseCode(int code);
bool IsLineCode(int code);
bool IsPhaseOrLineCode(int code);
bool IsNeutralOrGroundCode(int code);

/// The first character after the last underscore, upper-cased, is G, N, or either.
bool HasGroundSuffix(std::string_view name);
bool HasNeutralSuffix(std::string_view name);
bool HasNeutralOrGroundSuffix(std::string_view name);
/// True for a name without underscore; otherwise the suffix (trimmed, upper-cased) is A, B, C, L1
/// or L2. False for an empty name.
bool HasPhaseOrLineSuffix(std::string_view name);

void ClearComplex(std::complex<double>& value);
