#pragma once
// Hands an owned record from a worker thread to a window of the user-interface thread. The record
// travels in a task posted to that thread's queue; there it is lent to the window as message `msg`
// (wParam: the record's address, valid for the length of the call) and freed afterwards. When the window
// is gone by then, the record is freed unread: window handles are never reused, so a late record never
// reaches another window.
#include <memory>

#include "platform/WindowMessages.h"
#include "uilib/core/MessageQueue.h"

template <typename Record>
void PostRecordToWindow(const std::shared_ptr<UiLib::CMessageQueue>& uiQueue, HWND window, UINT msg,
                        std::unique_ptr<Record> record) {
    std::shared_ptr<Record> owned(std::move(record));
    uiQueue->PostTask(
        [window, msg, owned] { ::SendMessage(window, msg, reinterpret_cast<WPARAM>(owned.get()), 0); });
}
