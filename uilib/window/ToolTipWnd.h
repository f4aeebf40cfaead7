#pragma once
// A tooltip that the program places and shows itself (the rename box's warning about characters
// a file name cannot hold), beside an owner window.
#include <string>

#include "uilib/core/Geometry.h"

namespace UiLib {

class CTrackingToolTip {
public:
    explicit CTrackingToolTip(HWND owner = 0) : m_hOwner(owner) {}
    void SetOwner(HWND owner) { m_hOwner = owner; }
    ~CTrackingToolTip() { Hide(); }
    CTrackingToolTip(const CTrackingToolTip&) = delete;
    CTrackingToolTip& operator=(const CTrackingToolTip&) = delete;

    // toolRect in the owner's client coordinates; the tip shows below it, one line as wide as its
    // text, wrapped only past maxWidth (ToolTipLook gives its size).
    void Show(const std::wstring& text, const RECT& toolRect, int maxWidth);
    void Hide();
    bool IsShown() const { return m_bShown; }

private:
    HWND m_hOwner;
    bool m_bShown = false;
};

}  // namespace UiLib
