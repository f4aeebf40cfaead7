#pragma once
// A scroll bar of a container: a track with a thumb and two line buttons, moved by clicks,
// thumb drags and the mouse wheel. Drawn in colours ("bkcolor", "thumbcolor", "buttoncolor").
#include "uilib/controls/Control.h"

namespace UiLib {

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();

    std::wstring GetClass() const override { return L"ScrollBarUI"; }
    void* GetInterface(const std::wstring& name) override;

    void SetOwner(CContainerUI* owner) { m_pOwner = owner; }
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal);
    int GetScrollRange() const { return m_nRange; }
    void SetScrollRange(int range);
    int GetScrollPos() const { return m_nScrollPos; }
    void SetScrollPos(int pos);
    int GetLineSize() const { return m_nLineSize; }
    void SetLineSize(int size) { m_nLineSize = std::max(1, size); }
    int GetThickness() const { return m_bHorizontal ? GetFixedHeight() : GetFixedWidth(); }

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintStatusImage(cairo_t* cr) override;

    RECT GetThumbRect() const { return m_rcThumb; }

private:
    void MoveTo(int pos);  // through the owner, which moves its content

    CContainerUI* m_pOwner = nullptr;
    bool m_bHorizontal = false;
    int m_nRange = 100;
    int m_nScrollPos = 0;
    int m_nLineSize = 20;
    RECT m_rcButton1;
    RECT m_rcButton2;
    RECT m_rcThumb;
    bool m_bDragging = false;
    POINT m_ptDragStart;
    int m_nDragStartPos = 0;
    std::uint32_t m_dwThumbColor = 0xFFC2C2C2;
    std::uint32_t m_dwButtonColor = 0xFFE0E0E0;
};

}  // namespace UiLib
