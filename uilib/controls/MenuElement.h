#pragma once
// The controls of a menu skin:
//
//   <Menu width="160">
//     <MenuElement name="0" text="打开" />
//     <MenuElement name="3" text="查看">
//       <MenuElement name="3s0" text="列表" />
//     </MenuElement>
//   </Menu>
//
// An element with elements inside opens them as a sub-menu when the mouse rests on it.
#include <utility>
#include <vector>

#include "uilib/layout/VerticalLayout.h"

namespace UiLib {

class CMenuElementUI;

// The menu window an element belongs to.
class IMenuHost {
public:
    virtual ~IMenuHost() = default;
    virtual void OnItemHot(CMenuElementUI* item) = 0;
    virtual void OnItemChosen(CMenuElementUI* item) = 0;
};

class CMenuUI : public CVerticalLayoutUI {
public:
    CMenuUI();
    std::wstring GetClass() const override { return L"MenuUI"; }
    void* GetInterface(const std::wstring& name) override;
};

class CMenuElementUI : public CContainerUI {
public:
    CMenuElementUI();
    std::wstring GetClass() const override { return L"MenuElementUI"; }
    void* GetInterface(const std::wstring& name) override;

    void SetHost(IMenuHost* host) { m_pHost = host; }
    bool HasSubMenu() const;
    std::vector<CMenuElementUI*> SubItems() const;
    CMenuElementUI* Clone() const;  // with its sub-items, for a sub-menu window
    bool IsHot() const { return m_bHot; }

    SIZE EstimateSize(SIZE available) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;  // sub-items are not laid out here
    CControlUI* HitTest(POINT pt) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoPaint(cairo_t* cr, const RECT& rcPaint) override;

private:
    IMenuHost* m_pHost = nullptr;
    bool m_bHot = false;
    int m_iFont = -1;
    std::uint32_t m_dwTextColor = 0xFF333333;
    std::uint32_t m_dwDisabledTextColor = 0xFFAAAAAA;
    std::uint32_t m_dwHotBkColor = 0xFFE5F3FF;
    std::vector<std::pair<std::wstring, std::wstring>> m_attributes;  // to clone the element
};

}  // namespace UiLib
