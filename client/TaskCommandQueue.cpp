/*
 * Works as a double buffer: Push appends to the producer side under the lock, and Pop drains the
 * consumer side without it. When that side runs dry, Swap exchanges the two pointers.
 */
#include "client/TaskCommandQueue.h"

#include <utility>

CTaskCommandQueue::CTaskCommandQueue() = default;

CTaskCommandQueue::~CTaskCommandQueue() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (Side* side : {&m_first, &m_second}) {
        for (CUIOperation& operation : *side) {
            operation.Release();
        }
    }
}

std::size_t CTaskCommandQueue::Push(CUIOperation operation) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_producer->push_back(std::move(operation));
    return m_producer->size();
}

int CTaskCommandQueue::Pop(CUIOperation& operation, std::size_t& count) {
    count = m_consumer->size();
    // When the worker's side is empty, the sides are exchanged, and after kQueueSwapped the caller
    // pops again.
    if (count == 0) {
        return Swap();
    }
    operation = m_consumer->front();
    m_consumer->pop_front();
    return kQueuePopped;
}

int CTaskCommandQueue::Swap() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::swap(m_producer, m_consumer);
    return m_producer->empty() && m_consumer->empty() ? kQueueEmpty : kQueueSwapped;
}
