#pragma once
// Sorting of the file view's entries by name, update time or size.
//
// The leading run of folders and the rest are sorted apart, each with the same quicksort: the first
// entry of a range is the pivot, equal keys are skipped on both sides, so the order of equal keys follows
// that scheme. The ranges are kept on an explicit stack, so a long, already ordered folder cannot
// recurse as deep as it is long. Keys are read from each node once, before sorting.
#include <cstdint>
#include <string>
#include <vector>

#include "Modules/CloudResource.h"

enum class SortKey { Name, UpdateTime, Size };

// One entry with the keys read from its node.
struct SortEntry {
    CloudResourcePtr node;
    bool isFolder = false;
    std::string name;
    std::string updateTime;
    std::int64_t size = 0;  // a folder's is the sum of its children's
};

// The entries for the nodes, each node read once under one tree lock.
std::vector<SortEntry> ReadSortEntries(const std::vector<CloudResourcePtr>& nodes);

// Negative, 0 or positive as a's key is below, equal to or above b's: names and update times without
// regard to the case of ASCII letters, byte by byte; sizes as signed numbers.
int CompareSortKeys(const SortEntry& a, const SortEntry& b, SortKey key);

// Sorts the entries in place: the leading folders among themselves, then the rest.
void SortEntries(std::vector<SortEntry>& entries, SortKey key, bool ascending);

// The nodes sorted; a shorthand of the three steps above.
std::vector<CloudResourcePtr> SortResources(const std::vector<CloudResourcePtr>& nodes, SortKey key,
                                            bool ascending);
