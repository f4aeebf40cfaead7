#pragma once
// The one lock of the cloud folder tree. Every node operation takes it for the few microseconds it needs;
// a caller that must see or change several nodes as one step (a listing that replaces a folder's children,
// a result applied on the user-interface thread) holds a CloudTreeLock around the whole step. The lock is
// recursive so that node operations can be called while it is held. It is never held across a network
// call or while waiting for another thread. Lock order: the tree lock comes before the folder history's
// own lock, never after it.
#include <mutex>
#include <utility>

std::recursive_mutex& CloudTreeMutex();

class CloudTreeLock {
public:
    CloudTreeLock() : m_lock(CloudTreeMutex()) {}
    CloudTreeLock(const CloudTreeLock&) = delete;
    CloudTreeLock& operator=(const CloudTreeLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};

// One field of a node read or written under the tree lock.
template <typename T>
T ReadLocked(const T& field) {
    CloudTreeLock lock;
    return field;
}

template <typename T>
void WriteLocked(T& field, T value) {
    CloudTreeLock lock;
    field = std::move(value);
}
