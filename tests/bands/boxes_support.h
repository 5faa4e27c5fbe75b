#pragma once
// The indices of the catalogue boxes that have a property, for short expectations.
#include "bands/catalogue.h"
#include <vector>

namespace bands_test {

enum Prop { Enabled, Visible, Ticked };

template <std::size_t N> std::vector<int> where(const std::array<bands::Box, N> &boxes, Prop p) {
    std::vector<int> out;
    for (std::size_t i = 0; i < N; ++i) {
        const bands::Box &b = boxes[i];
        if (p == Enabled ? b.enabled : p == Visible ? b.visible : b.ticked) out.push_back(int(i));
    }
    return out;
}

} // namespace bands_test
