#pragma once
// The base of the programs' windows: one XML skin per window, built when the window is created
// (GetSkinFolder + GetSkinFile, custom classes through CreateControl), then Init runs with the
// controls in place; "windowinit" follows when the window is first shown. Notifications arrive in
// Notify, messages in HandleMessage (pass them on to IWindowBase::HandleMessage).
//
// Defaults: the title-bar buttons of a skin ("SysCloseBtn" closes with IDCLOSE, "SysMinBtn"
// minimises), Esc closes with IDCLOSE unless SetEscCloses(false) or the skin's
// <Window escclose="false">, the skin's size becomes the window's size.
#include <string>

#include "uilib/core/WindowWnd.h"
#include "uilib/manager/PaintManager.h"

namespace UiLib {

class IWindowBase : public CWindowWnd,
                    public INotifyUI,
                    public IMessageFilterUI,
                    public IDialogBuilderCallback {
public:
    IWindowBase();
    ~IWindowBase() override;

    CPaintManagerUI& GetPaintManager() { return m_PaintManager; }
    void SetEscCloses(bool escCloses) { m_bEscCloses = escCloses; }
    bool IsEscClosing() const { return m_bEscCloses; }

    virtual void Init() {}
    virtual std::wstring GetSkinFolder() { return {}; }  // empty: the current skin folder
    virtual std::wstring GetSkinFile() = 0;
    // Esc and Enter pressed in the window (also while an edit has the focus); non-zero: handled.
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const std::wstring& pstrClass) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT OnCreate();

    CPaintManagerUI m_PaintManager;

private:
    bool m_bEscCloses = true;
};

}  // namespace UiLib
