#pragma once
// A fixed-size record allocator: records of one size are carved from blocks of 73 slots, handed out
// from a free list and given back to it; blocks are freed only when the allocator is destroyed. Each
// slot starts with a header naming its allocator, so a record can be freed without it.
#include <cstddef>

#include "engine/CountedEventLock.h"
#include "engine/IntrusiveList.h"

struct stItemAllocator {
    std::size_t itemSize = 0;
    int itemsPerBlock = 0;
    std::size_t blockSize = 0;
    stListLinks blockList;
    stListLinks freeList;
    stListLinks usedList;
    int freeCount = 0;
    int usedCount = 0;
    CountedEventLock lock;
};

constexpr int kItemsPerAllocatorBlock = 73;

// Builds an allocator of records of itemSize bytes; null (errno set) when it cannot be allocated.
stItemAllocator* ItemAllocatorCreate(std::size_t itemSize);

// One zero-filled record, or null (errno set) when no block can be allocated.
void* ItemAllocatorAlloc(stItemAllocator* allocator);

// Gives a record back to the allocator that handed it out.
void ItemAllocatorFree(void* item);

// Waits until no record is in use, then frees every block and the allocator.
void ItemAllocatorDestroy(stItemAllocator* allocator);

// Number of blocks the allocator holds (for tests and diagnostics).
int ItemAllocatorBlockCount(stItemAllocator* allocator);
