#pragma once
// Every window of the process under its handle. A handle is a number that is never reused, so a
// handle of a window that is gone never reaches another window. The registry is the process's
// message dispatcher (platform/WindowMessages.h): PostMessage, SendMessage and IsWindow work
// from any thread.
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/WindowMessages.h"
#include "uilib/core/MessageQueue.h"

namespace UiLib {

class CWindowWnd;

class CWindowRegistry : public IMessageDispatcher {
public:
    static CWindowRegistry& Instance();  // installs itself as the dispatcher

    HWND Register(CWindowWnd* window);  // on the window's thread
    void Unregister(HWND hwnd);         // senders still waiting for the window get 0

    // The window object, when it lives on the calling thread (nullptr otherwise).
    CWindowWnd* Find(HWND hwnd);
    // Windows of the calling thread in the order they were created.
    std::vector<HWND> ThreadWindows();
    // Runs a message on the window's own thread; 0 when the window is gone.
    LRESULT DispatchOnOwnerThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool IsWindow(HWND hwnd) override;

private:
    CWindowRegistry();
    ~CWindowRegistry() override;

    struct Entry {
        CWindowWnd* window;
        std::shared_ptr<CMessageQueue> queue;
        std::thread::id thread;
        std::uint64_t order;
    };
    std::mutex mutex_;
    std::unordered_map<HWND, Entry> windows_;
    HWND nextHandle_ = 0x10000;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace UiLib
