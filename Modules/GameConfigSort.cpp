#include "Modules/GameConfigSort.h"

#include <cstddef>

namespace {

using Index = std::ptrdiff_t;

// Places the entry at `low` as the pivot of low..high and answers its final slot.
Index Partition(std::vector<_GameConfigInfo>& entries, Index low, Index high, bool descending) {
    const _GameConfigInfo pivot = entries[low];
    // An entry that may stay behind the pivot, and one that may stay in front of it (ties do both).
    auto staysBehind = [&](const _GameConfigInfo& entry) {
        return descending ? entry.updateTime <= pivot.updateTime : entry.updateTime >= pivot.updateTime;
    };
    auto staysInFront = [&](const _GameConfigInfo& entry) {
        return descending ? entry.updateTime >= pivot.updateTime : entry.updateTime <= pivot.updateTime;
    };
    Index i = low;
    Index j = high;
    while (i < j) {
        while (j > i && staysBehind(entries[j])) {
            --j;
        }
        entries[i] = entries[j];
        while (i < j && staysInFront(entries[i])) {
            ++i;
        }
        entries[j] = entries[i];
    }
    entries[i] = pivot;
    return i;
}

// Sorts low..high. The smaller side is sorted by recursion and the larger one by the loop, so the stack
// stays logarithmic even for a list that arrives already in order; the parts are independent, so the
// result is the same as sorting the left part first.
void SortRange(std::vector<_GameConfigInfo>& entries, Index low, Index high, bool descending) {
    while (low < high) {
        const Index slot = Partition(entries, low, high, descending);
        if (slot - low < high - slot) {
            SortRange(entries, low, slot - 1, descending);
            low = slot + 1;
        } else {
            SortRange(entries, slot + 1, high, descending);
            high = slot - 1;
        }
    }
}

}  // namespace

void SortGameConfigs(std::vector<_GameConfigInfo>& entries, bool descending) {
    SortRange(entries, 0, static_cast<Index>(entries.size()) - 1, descending);
}
