#pragma once
// The working overlay of the main window: laid over the window while operations run. It is counted:
// each shown operation adds one, each end takes one away, and the overlay goes when the count is 0.
// Only on the window thread.
#include <string>

#include "uilib/UiLib.h"

// The overlay's control (skin class "ProcessWnd"): a container that answers the interface
// "ProcessWnd" with itself.
class CUIProceeWnd : public UiLib::CContainerUI {
public:
    std::wstring GetClass() const override { return L"ProcessWnd"; }
    void* GetInterface(const std::wstring& name) override;
};

class CWorkingOverlay {
public:
    // Adds one; the first builds "NewProcessWnd.xml" (with the callback for its class) into the root.
    void Show(UiLib::CPaintManagerUI& manager, UiLib::IDialogBuilderCallback* callback);
    // Takes one away; the last removes the overlay. False, with nothing changed, when none is shown.
    bool Hide();
    int Count() const { return m_count; }
    bool IsShown() const { return m_pOverlay != nullptr; }

private:
    int m_count = 0;
    UiLib::CControlUI* m_pOverlay = nullptr;
};
