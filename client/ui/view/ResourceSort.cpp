#include "client/ui/view/ResourceSort.h"

#include <strings.h>

#include <algorithm>
#include <utility>

#include "Modules/CloudTreeLock.h"

namespace {

using Iterator = std::vector<SortEntry>::iterator;

// The partition scheme of the view's sort on [lo, hi]: the pivot is the first entry and the hole moves
// between the two ends; entries equal to the pivot stay where they are met. Returns the pivot's place.
std::ptrdiff_t Partition(Iterator first, std::ptrdiff_t lo, std::ptrdiff_t hi, SortKey key, bool ascending) {
    // "stays right of the pivot" and "stays left of the pivot" in the sort's direction.
    const auto keepsRight = [&](const SortEntry& entry, const SortEntry& pivot) {
        const int order = CompareSortKeys(entry, pivot, key);
        return ascending ? order >= 0 : order <= 0;
    };
    const auto keepsLeft = [&](const SortEntry& entry, const SortEntry& pivot) {
        const int order = CompareSortKeys(entry, pivot, key);
        return ascending ? order <= 0 : order >= 0;
    };
    SortEntry pivot = std::move(first[lo]);
    std::ptrdiff_t i = lo;
    std::ptrdiff_t j = hi;
    while (i < j) {
        while (i < j && keepsRight(first[j], pivot)) {
            --j;
        }
        if (i != j) {
            first[i] = std::move(first[j]);
        }
        while (i < j && keepsLeft(first[i], pivot)) {
            ++i;
        }
        if (i != j) {
            first[j] = std::move(first[i]);
        }
    }
    first[i] = std::move(pivot);
    return i;
}

// The quicksort on [begin, end) with its ranges on a stack; the smaller part is taken first, so the
// stack stays logarithmic however the input is ordered.
void QuickSort(Iterator begin, Iterator end, SortKey key, bool ascending) {
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> ranges;
    ranges.emplace_back(0, (end - begin) - 1);
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (lo >= hi) {
            continue;
        }
        const std::ptrdiff_t middle = Partition(begin, lo, hi, key, ascending);
        std::pair<std::ptrdiff_t, std::ptrdiff_t> left{lo, middle - 1};
        std::pair<std::ptrdiff_t, std::ptrdiff_t> right{middle + 1, hi};
        if (left.second - left.first < right.second - right.first) {
            std::swap(left, right);
        }
        ranges.push_back(left);  // the larger part waits
        ranges.push_back(right);
    }
}

bool IsOrdered(Iterator begin, Iterator end, SortKey key, bool ascending) {
    return std::is_sorted(begin, end, [&](const SortEntry& a, const SortEntry& b) {
        const int order = CompareSortKeys(a, b, key);
        return ascending ? order < 0 : order > 0;
    });
}

// Sorts one range. Two exact shortcuts give the quicksort's own result without its quadratic time on
// ordered input: a range already in order is what the quicksort leaves unchanged (every pivot is the
// range's end), and with no two keys equal every correct sort gives the one possible order. Only a range
// out of order with equal keys runs the quicksort, whose order of equal keys is the one kept.
void SortRange(Iterator begin, Iterator end, SortKey key, bool ascending) {
    if (IsOrdered(begin, end, key, ascending)) {
        return;
    }
    std::vector<SortEntry> sorted(std::make_move_iterator(begin), std::make_move_iterator(end));
    std::vector<SortEntry> original = sorted;
    std::sort(sorted.begin(), sorted.end(), [&](const SortEntry& a, const SortEntry& b) {
        const int order = CompareSortKeys(a, b, key);
        return ascending ? order < 0 : order > 0;
    });
    const bool keysDistinct =
        std::adjacent_find(sorted.begin(), sorted.end(), [&](const SortEntry& a, const SortEntry& b) {
            return CompareSortKeys(a, b, key) == 0;
        }) == sorted.end();
    if (!keysDistinct) {
        sorted = std::move(original);
        QuickSort(sorted.begin(), sorted.end(), key, ascending);
    }
    std::move(sorted.begin(), sorted.end(), begin);
}

}  // namespace

std::vector<SortEntry> ReadSortEntries(const std::vector<CloudResourcePtr>& nodes) {
    std::vector<SortEntry> entries;
    entries.reserve(nodes.size());
    CloudTreeLock lock;
    for (const CloudResourcePtr& node : nodes) {
        SortEntry entry;
        entry.node = node;
        if (node) {
            entry.isFolder = node->GetResourceKind() == RESOURCE_KIND_FOLDER;
            entry.name = node->GetName();
            entry.updateTime = node->GetUpdateTime();
            entry.size = node->GetSize();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

int CompareSortKeys(const SortEntry& a, const SortEntry& b, SortKey key) {
    switch (key) {
        case SortKey::Name:
            return ::strcasecmp(a.name.c_str(), b.name.c_str());
        case SortKey::UpdateTime:
            return ::strcasecmp(a.updateTime.c_str(), b.updateTime.c_str());
        case SortKey::Size:
            return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    }
    return 0;
}

void SortEntries(std::vector<SortEntry>& entries, SortKey key, bool ascending) {
    const auto firstFile =
        std::find_if(entries.begin(), entries.end(), [](const SortEntry& entry) { return !entry.isFolder; });
    SortRange(entries.begin(), firstFile, key, ascending);
    SortRange(firstFile, entries.end(), key, ascending);
}

std::vector<CloudResourcePtr> SortResources(const std::vector<CloudResourcePtr>& nodes, SortKey key,
                                            bool ascending) {
    std::vector<SortEntry> entries = ReadSortEntries(nodes);
    SortEntries(entries, key, ascending);
    std::vector<CloudResourcePtr> sorted;
    sorted.reserve(entries.size());
    for (SortEntry& entry : entries) {
        sorted.push_back(std::move(entry.node));
    }
    return sorted;
}
