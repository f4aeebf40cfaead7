#pragma once
// Records that other threads hand to a window in posted messages (wParam: the record). The poster keeps
// each record until the window's handler takes it, so the records of messages that never reach the
// window, because it closed first, are freed when the window closes instead of being lost.
#include <memory>
#include <mutex>
#include <set>

#include "platform/WindowMessages.h"

template <typename Record>
class CPostedRecords {
public:
    CPostedRecords() = default;
    CPostedRecords(const CPostedRecords&) = delete;
    CPostedRecords& operator=(const CPostedRecords&) = delete;
    ~CPostedRecords() { Close(); }

    // Any thread. Posts the record to the window; false (and the record freed) once the window closed,
    // or when it is gone.
    bool Post(HWND window, UINT message, std::unique_ptr<Record> record) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closed || !PostMessage(window, message, reinterpret_cast<WPARAM>(record.get()), 0)) {
            return false;
        }
        m_held.insert(record.release());
        return true;
    }

    // The window's thread, in the message's handler: the record of the message belongs to the caller
    // (null for a message without one). A record posted by someone else is taken over as well.
    std::unique_ptr<Record> Take(WPARAM wParam) {
        auto* record = reinterpret_cast<Record*>(wParam);
        std::lock_guard<std::mutex> lock(m_lock);
        m_held.erase(record);
        return std::unique_ptr<Record>(record);
    }

    // The window is gone: later posts are refused and the records it never took are freed.
    void Close() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_closed = true;
        for (Record* record : m_held) {
            delete record;
        }
        m_held.clear();
    }

private:
    std::mutex m_lock;
    bool m_closed = false;
    std::set<Record*> m_held;
};
