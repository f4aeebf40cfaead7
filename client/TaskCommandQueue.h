#pragma once
// The cloud manager's command queue: two deques of operations, one where posters append and one where the
// worker takes from. Posters and the worker meet only for an append or for an exchange of the two sides,
// so a poster never waits while the worker runs an operation, and the worker takes whole batches without
// the lock.
#include <cstddef>
#include <deque>
#include <mutex>

#include "Modules/UIOperation.h"

class CTaskCommandQueue {
public:
    // What Pop did.
    enum PopResult : int {
        kQueueEmpty = 0,    // both sides are empty: the drain is over
        kQueueSwapped = 1,  // the sides were exchanged and work was found: pop again
        kQueuePopped = 2,   // the front operation was taken
    };

    CTaskCommandQueue();
    // Operations still held here are never run: their records are released.
    ~CTaskCommandQueue();
    CTaskCommandQueue(const CTaskCommandQueue&) = delete;
    CTaskCommandQueue& operator=(const CTaskCommandQueue&) = delete;

    // Appends a copy on the posters' side (any thread); answers that side's size after the append.
    std::size_t Push(CUIOperation operation);
    // Worker only. Stores the size of the worker's side into count; takes its front operation into
    // operation when there is one, else exchanges the sides.
    int Pop(CUIOperation& operation, std::size_t& count);
    // Worker only. Exchanges the sides; 1 when either side then holds an operation, else 0.
    int Swap();

private:
    using Side = std::deque<CUIOperation>;

    std::mutex m_lock;  // guards the posters' side and the exchange of the sides
    Side m_first;
    Side m_second;
    Side* m_producer = &m_first;   // under m_lock
    Side* m_consumer = &m_second;  // the worker's alone
};
