#include "library/towerkinds.h"

#include "library/lbetext.h"

namespace {

struct KindNames {
    const char* keyword;
    const char* shortName;
};

constexpr KindNames kKinds[kTowerKindCount] = {
    {"UNDEFINED", "UNDEFINED"}, {"BUS_NAME_A", "A"},   {"BUS_NAME_B", "B"},   {"BUS_NAME_C", "C"},
    {"BUS_NAME_N", "N"},        {"BUS_NAME_G", "G"},   {"BUS_NAME_L1", "L1"}, {"BUS_NAME_L2", "L2"},
    {"BUS_NAME_NN", "NN"},      {"BUS_NAME_GG", "GG"}, {"BUS_NAME_CP", "CP"}, {"BUS_NAME_BP", "BP"},
    {"BUS_NAME_TL", "TL"},      {"BUS_NAME_CB", "CB"}, {"BUS_NAME_PP", "PP"}, {"BUS_NAME_R1", "R1"},
    {"BUS_NAME_R2", "R2"},      {"BUS_NAME_AD", "AD"}, {"BUS_NAME_KD", "KD"}, {"BUS_NAME_N1", "N1"},
    {"BUS_NAME_N2", "N2"},      {"BUS_NAME_N3", "N3"}, {"BUS_NAME_ND", "ND"}, {"BUS_NAME_GD", "GD"},
};

// The look-ups stop before the last code.
constexpr int kLookupCount = kTowerKindCount - 1;

}  // namespace

int TowerKindFromKeyword(const std::string& keyword) {
    const std::string wanted = library::TrimmedUpper(keyword);
    for (int kind = 0; kind < kLookupCount; ++kind)
        if (wanted == kKinds[kind].keyword)
            return kind;
    return -1;
}

int TowerKindFromShortName(const std::string& name) {
    const std::string wanted = library::TrimmedUpper(name);
    for (int kind = 0; kind < kLookupCount; ++kind)
        if (wanted == kKinds[kind].shortName)
            return kind;
    return -1;
}

const char* TowerKindKeyword(int kind) {
    return kind >= 0 && kind < kTowerKindCount ? kKinds[kind].keyword : "UNDEFINED";
}

const char* TowerKindShortName(int kind) {
    return kind >= 0 && kind < kTowerKindCount ? kKinds[kind].shortName : "UNDEFINED";
}

bool TowerKindInBundles(int kind) {
    switch (kind) {
        case TOWER_KIND_A:
        case TOWER_KIND_B:
        case TOWER_KIND_C:
        case TOWER_KIND_L1:
        case TOWER_KIND_L2:
        case TOWER_KIND_AD:
        case TOWER_KIND_KD:
            return true;
        default:
            return false;
    }
}
