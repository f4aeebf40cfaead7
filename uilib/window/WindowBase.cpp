/*
 * Builds a window's controls from its skin on WM_CREATE and routes every other message through the
 * paint manager's pre-message filters (this object among them, for Esc and Enter), then the paint
 * manager, then CWindowWnd. Clicks on the title-bar buttons and Esc close or minimise the window
 * by default, and subclasses override the virtual steps.
 */
#include "uilib/window/WindowBase.h"

#include <cstdio>

#include "uilib/builder/DialogBuilder.h"
#include "uilib/core/UiString.h"

namespace UiLib {

IWindowBase::IWindowBase() = default;
IWindowBase::~IWindowBase() = default;

// The order matters: the paint manager is bound to the window before the builder uses it, and the
// resource path is set before the skin is read. Init runs last, so the controls and the skin's
// size are already in place. A skin that fails to load is reported on standard error, and the
// window stays without controls.
LRESULT IWindowBase::OnCreate() {
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddPreMessageFilter(this);
    std::wstring folder = GetSkinFolder();
    if (!folder.empty()) {
        CPaintManagerUI::SetResourcePath(folder);
    }
    CDialogBuilder builder;
    CControlUI* root = builder.Create(GetSkinFile(), this, &m_PaintManager);
    if (root != nullptr) {
        m_PaintManager.AttachDialog(root);
    } else {
        std::fprintf(stderr, "uilib: window %s has no skin: %s\n", WideToUtf8(GetWindowClassName()).c_str(),
                     WideToUtf8(builder.GetLastError()).c_str());
    }
    m_PaintManager.AddNotifier(this);
    std::wstring escClose = m_PaintManager.GetWindowAttribute(L"escclose");
    if (!escClose.empty()) {
        m_bEscCloses = ParseBool(escClose);
    }
    SIZE size = m_PaintManager.GetInitSize();
    if (size.cx > 0 && size.cy > 0) {
        ResizeClient(size.cx, size.cy);
    }
    Init();
    return 0;
}

LRESULT IWindowBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        return OnCreate();
    }
    LRESULT result = 0;
    if (m_PaintManager.PreMessageHandler(uMsg, wParam, lParam, result)) {
        return result;
    }
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) {
        return result;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Enter reaches this hook too, but the default ResponseDefaultKeyEvent returns 0 for it, so
// bHandled stays false and the key goes on to the paint manager.
LRESULT IWindowBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_ESCAPE || wParam == VK_RETURN)) {
        LRESULT result = ResponseDefaultKeyEvent(wParam);
        bHandled = result != 0;
        return result;
    }
    return 0;
}

LRESULT IWindowBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE && m_bEscCloses) {
        Close(IDCLOSE);
        return 1;
    }
    return 0;
}

void IWindowBase::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click" || msg.pSender == nullptr) {
        return;
    }
    std::wstring name = msg.pSender->GetName();
    if (name == L"SysCloseBtn") {
        Close(IDCLOSE);
    } else if (name == L"SysMinBtn") {
        Minimize();
    }
}

CControlUI* IWindowBase::CreateControl(const std::wstring& /*pstrClass*/) {
    return nullptr;
}

}  // namespace UiLib
