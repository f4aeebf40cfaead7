/*
 * Test window whose GetSkinFile returns the text or file name given to the constructor, so the
 * toolkit builds its controls from that when Create runs. Every notification is appended to
 * notifications before onNotify and then the base handler see it. The optional factory and onInit
 * hooks let tests supply custom controls and init code. With deleteOnFinal set, the object deletes
 * itself on its final message, so such windows must be made with new and must not be touched after
 * they close.
 */
#pragma once
// A toolkit window built from skin XML given as text, recording what it is told.
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "uilib/UiLib.h"

namespace uilib_test {

class SkinWindow : public UiLib::IWindowBase {
public:
    explicit SkinWindow(std::wstring skin) : skin_(std::move(skin)) {}

    std::wstring GetWindowClassName() const override { return L"SkinWindow"; }
    std::wstring GetSkinFile() override { return skin_; }

    HWND Open(int cx = 0, int cy = 0, HWND owner = 0) {
        // A cx and cy of 0 leave the skin's size in effect; the window is created with dialog
        // style.
        return Create(owner, L"test", UiLib::UI_WNDSTYLE_DIALOG, 0, 0, 0, cx, cy);
    }
    template <typename T = UiLib::CControlUI>
    T* Find(const std::wstring& name) {
        // Returns null when no control has that name or when it is not a T.
        return dynamic_cast<T*>(m_PaintManager.FindControl(name));
    }
    // Client point in the middle of a control.
    UiLib::POINT Center(const std::wstring& name) {
        // No null check is made, so the name must exist and the window must already be laid out.
        UiLib::RECT rc = m_PaintManager.FindControl(name)->GetPos();
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    std::vector<std::wstring> notifications;  // "type:sender"
    std::vector<UINT> keyMessages;            // WM_KEYDOWN/WM_CHAR seen by HandleMessage
    std::function<void(UiLib::TNotifyUI&)> onNotify;
    std::function<UiLib::CControlUI*(const std::wstring&)> factory;
    std::function<void()> onInit;
    bool deleteOnFinal = false;

    void Notify(UiLib::TNotifyUI& msg) override {
        // A notification without a sender is recorded as "type:".
        notifications.push_back(msg.sType + L":" + (msg.pSender ? msg.pSender->GetName() : L""));
        if (onNotify) {
            onNotify(msg);
        }
        IWindowBase::Notify(msg);
    }
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override {
        // Without a factory, every class name gets nullptr.
        return factory ? factory(pstrClass) : nullptr;
    }
    void Init() override {
        if (onInit) {
            onInit();
        }
    }
    int Count(const std::wstring& entry) const {
        int n = 0;
        for (auto& item : notifications) {
            // Only exact "type:sender" matches are counted.
            n += item == entry ? 1 : 0;
        }
        return n;
    }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // Only these two message types are recorded; every message still goes on to the base
        // handler.
        if (uMsg == UiLib::WM_KEYDOWN || uMsg == UiLib::WM_CHAR) {
            keyMessages.push_back(uMsg);
        }
        return IWindowBase::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND) override {
        if (deleteOnFinal) {
            delete this;
        }
    }

private:
    std::wstring skin_;
};

}  // namespace uilib_test
