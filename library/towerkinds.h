#pragma once

#include <string>

// Kinds of the conductors of a transmission-line tower: a code with a file keyword and a short name
// that labels the conductor in forms and drawings.

/// Number of kind codes (0 to 23); code 23 has names but neither look-up yields it.
inline constexpr int kTowerKindCount = 24;

/// Kind codes with a meaning of their own in the bundle and class rules.
enum TowerKind {
    TOWER_KIND_UNDEFINED = 0,
    TOWER_KIND_A = 1,
    TOWER_KIND_B = 2,
    TOWER_KIND_C = 3,
    TOWER_KIND_N = 4,
    TOWER_KIND_G = 5,
    TOWER_KIND_L1 = 6,
    TOWER_KIND_L2 = 7,
    TOWER_KIND_NN = 8,
    TOWER_KIND_GG = 9,
    TOWER_KIND_CP = 10,
    TOWER_KIND_BP = 11,
    TOWER_KIND_AD = 17,
    TOWER_KIND_KD = 18,
};

/// Code of a file keyword ("BUS_NAME_A"), trimmed and upper-cased first; -1 when it names no code
/// from 0 to 22.
int TowerKindFromKeyword(const std::string& keyword);

/// Code of a short name ("A", "L1"), trimmed and upper-cased first; -1 when it names no code
/// from 0 to 22.
int TowerKindFromShortName(const std::string& name);

/// File keyword of a code; "UNDEFINED" outside 0 to 23.
const char* TowerKindKeyword(int kind);

/// Short name of a code; "UNDEFINED" outside 0 to 23.
const char* TowerKindShortName(int kind);

/// True for the kinds whose conductors form bundles (A, B, C, L1, L2, AD, KD).
bool TowerKindInBundles(int kind);
