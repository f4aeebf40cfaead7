#pragma once
// A bare window that hands the wParam of one message number to a callback (the receiver of posted
// answers in tests).
#include <functional>

#include "client/ui/ClientMessages.h"
#include "uilib/UiLib.h"

namespace uilib_test_window {

class Receiver : public UiLib::CWindowWnd {
public:
    explicit Receiver(std::function<void(WPARAM)> onMessage, UINT message = WM_USER_SPACE)
        : m_onMessage(std::move(onMessage)), m_message(message) {
        Create(0, L"receiver", UiLib::WS_POPUP, 0, 0, 0, 10, 10);
    }
    ~Receiver() override { DestroyWindow(); }
    HWND Handle() const { return GetHWND(); }
    std::wstring GetWindowClassName() const override { return L"Receiver"; }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == m_message) {
            m_onMessage(wParam);
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    std::function<void(WPARAM)> m_onMessage;
    UINT m_message;
};

}  // namespace uilib_test_window
