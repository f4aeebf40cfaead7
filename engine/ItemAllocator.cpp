/*
 * Carves fixed-size records out of blocks from calloc. Each block starts with a links record that
 * chains it into blockList, followed by itemsPerBlock slots. Each slot is a stSlotHeader followed
 * by the record, rounded up to max_align_t. Slots move between freeList and usedList under the
 * allocator's lock. The header's owner pointer lets ItemAllocatorFree find the allocator from the
 * record alone. Blocks are only added while the allocator lives, and ItemAllocatorDestroy frees
 * them all once usedList is empty.
 */
#include "engine/ItemAllocator.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/TransferTimings.h"

namespace {

// Header in front of every record: its links in the free or used list and its owner.
struct stSlotHeader {
    stListLinks links;
    stItemAllocator* owner;
};

// The record starts right after this header, so SlotOfItem and ItemOfSlot undo each other by this
// fixed offset.
constexpr std::size_t kSlotHeaderSize = sizeof(stSlotHeader);
constexpr std::size_t kBlockHeaderSize = sizeof(stListLinks);

std::size_t RoundUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

std::size_t SlotSize(const stItemAllocator* allocator) {
    // Where max_align_t has 16-byte alignment, an itemSize of 40 rounds to 48, and the header size
    // is added on top.
    return kSlotHeaderSize + RoundUp(allocator->itemSize, alignof(std::max_align_t));
}

stSlotHeader* SlotOfItem(void* item) {
    return reinterpret_cast<stSlotHeader*>(static_cast<char*>(item) - kSlotHeaderSize);
}

void* ItemOfSlot(stSlotHeader* slot) {
    return reinterpret_cast<char*>(slot) + kSlotHeaderSize;
}

bool AddBlock(stItemAllocator* allocator) {
    char* block = static_cast<char*>(std::calloc(1, allocator->blockSize));
    if (block == nullptr) {
        errno = ENOMEM;
        return false;
    }
    // The block's first bytes serve as its links record, so the cast chains the block itself into
    // blockList.
    ListPushBack(&allocator->blockList, reinterpret_cast<stListLinks*>(block));
    char* slots = block + RoundUp(kBlockHeaderSize, alignof(std::max_align_t));
    for (int index = 0; index < allocator->itemsPerBlock; ++index) {
        auto* slot = reinterpret_cast<stSlotHeader*>(slots + index * SlotSize(allocator));
        // calloc zeroed the slot and ListPushBack writes its links, so only the owner needs
        // setting.
        slot->owner = allocator;
        ListPushBack(&allocator->freeList, &slot->links);
    }
    allocator->freeCount += allocator->itemsPerBlock;
    return true;
}

}  // namespace

stItemAllocator* ItemAllocatorCreate(std::size_t itemSize) {
    auto* allocator = new (std::nothrow) stItemAllocator;
    if (allocator == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    allocator->itemSize = itemSize;
    allocator->itemsPerBlock = kItemsPerAllocatorBlock;
    allocator->blockSize =
        RoundUp(kBlockHeaderSize, alignof(std::max_align_t)) + kItemsPerAllocatorBlock * SlotSize(allocator);
    ListInit(&allocator->blockList);
    ListInit(&allocator->freeList);
    ListInit(&allocator->usedList);
    return allocator;
}

void* ItemAllocatorAlloc(stItemAllocator* allocator) {
    CountedEventLockGuard guard(allocator->lock);
    // A block is added only when no free slot is left; AddBlock runs under the lock already held
    // here.
    if (ListIsEmpty(&allocator->freeList) && !AddBlock(allocator)) {
        return nullptr;
    }
    auto* slot = reinterpret_cast<stSlotHeader*>(ListPopFront(&allocator->freeList));
    ListPushBack(&allocator->usedList, &slot->links);
    --allocator->freeCount;
    ++allocator->usedCount;
    void* item = ItemOfSlot(slot);
    // Only itemSize bytes are zeroed, not the rounding padding; a reused record comes back
    // zero-filled as well.
    std::memset(item, 0, allocator->itemSize);
    return item;
}

void ItemAllocatorFree(void* item) {
    if (item == nullptr) {
        return;
    }
    stSlotHeader* slot = SlotOfItem(item);
    stItemAllocator* allocator = slot->owner;
    // The lock taken is the owner's, found through the header, so no allocator argument is needed.
    CountedEventLockGuard guard(allocator->lock);
    ListRemove(&slot->links);
    // Pushed to the front, so ItemAllocatorAlloc's ListPopFront hands out the most recently freed
    // slot first.
    ListPushFront(&allocator->freeList, &slot->links);
    --allocator->usedCount;
    ++allocator->freeCount;
}

void ItemAllocatorDestroy(stItemAllocator* allocator) {
    if (allocator == nullptr) {
        return;
    }
    for (;;) {
        // The lock is held only while reading the list, so other threads can free records during
        // the sleep; this call does not return while any record is still allocated.
        allocator->lock.Enter();
        bool inUse = !ListIsEmpty(&allocator->usedList);
        allocator->lock.Leave();
        if (!inUse) {
            break;
        }
        SleepMilliseconds(GetTransferTimings().poolBusyPollMs);
    }
    // Every slot lies inside a block, so freeing the blocks releases all record memory; the list
    // heads live in the allocator, which is deleted last.
    while (!ListIsEmpty(&allocator->blockList)) {
        stListLinks* last = allocator->blockList.prev;
        ListRemove(last);
        std::free(last);
    }
    delete allocator;
}

int ItemAllocatorBlockCount(stItemAllocator* allocator) {
    CountedEventLockGuard guard(allocator->lock);
    int count = 0;
    // One block per successful AddBlock, counted by walking blockList.
    for (stListLinks* block = allocator->blockList.next; block != &allocator->blockList;
         block = block->next) {
        ++count;
    }
    return count;
}
