#pragma once
// A circular doubly linked list threaded through a links record at the start of each element. The
// head is a links record of its own; an empty list's head points at itself. Used by the task table,
// the worker pool and the record allocator, which all keep their elements in such lists.

struct stListLinks {
    stListLinks* next = nullptr;
    stListLinks* prev = nullptr;
};

inline void ListInit(stListLinks* head) {
    head->next = head->prev = head;
}

inline bool ListIsEmpty(const stListLinks* head) {
    return head->next == head;
}

inline void ListInsertAfter(stListLinks* position, stListLinks* item) {
    item->prev = position;
    item->next = position->next;
    position->next->prev = item;
    position->next = item;
}

inline void ListPushFront(stListLinks* head, stListLinks* item) {
    ListInsertAfter(head, item);
}

inline void ListPushBack(stListLinks* head, stListLinks* item) {
    ListInsertAfter(head->prev, item);
}

inline void ListRemove(stListLinks* item) {
    item->prev->next = item->next;
    item->next->prev = item->prev;
    item->next = item->prev = nullptr;
}

// Removes and returns the first element, or null when the list is empty.
inline stListLinks* ListPopFront(stListLinks* head) {
    if (ListIsEmpty(head)) {
        return nullptr;
    }
    stListLinks* first = head->next;
    ListRemove(first);
    return first;
}
