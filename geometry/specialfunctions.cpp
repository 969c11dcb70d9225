#include "geometry/specialfunctions.h"

#include <cmath>

#include "common/mathlib.h"

double ArcCosh(double x) {
    if (x > 1.0)
        return std::log(x + std::sqrt(x * x - 1.0));
    return 0.0;
}

double ArcSinh(double x) {
    return std::log(x + std::sqrt(x * x + 1.0));
}

double ErrorFunction(double x) {
    const double p = IncompleteGammaP(0.5, x * x);
    return x < 0.0 ? -p : p;
}

void SortIntTriples(int keys[], int partnerA[], int partnerB[], int n) {
    if (n < 2)
        return;
    // Heap positions are 1-based: position p lives at index p - 1.
    struct Triple {
        int key, a, b;
    };
    auto get = [&](int p) { return Triple{keys[p - 1], partnerA[p - 1], partnerB[p - 1]}; };
    auto put = [&](int p, const Triple& t) {
        keys[p - 1] = t.key;
        partnerA[p - 1] = t.a;
        partnerB[p - 1] = t.b;
    };
    int l = n / 2 + 1;
    int r = n;
    for (;;) {
        Triple moving;
        if (l > 1) {
            moving = get(--l);
        } else {
            moving = get(r);
            put(r, get(1));
            if (--r == 1) {
                put(1, moving);
                return;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= r) {
            if (j < r && keys[j - 1] < keys[j])
                ++j;
            if (moving.key < keys[j - 1]) {
                put(i, get(j));
                i = j;
                j += j;
            } else {
                break;
            }
        }
        put(i, moving);
    }
}
