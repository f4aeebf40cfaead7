#pragma once
// A control holding child controls, with an inset, padding between children, scroll bars and
// floating children. The base container gives every child its whole inner area; the layouts
// derived from it arrange them. Children belong to the container: Remove destroys them, and
// when a window is attached the destruction waits until the event being handled has finished,
// so a control can remove itself (or its row) from its own click handler.
#include <vector>

#include "uilib/controls/Control.h"

namespace UiLib {

class CScrollBarUI;

class CContainerUI : public CControlUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    std::wstring GetClass() const override { return L"ContainerUI"; }
    void* GetInterface(const std::wstring& name) override;

    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(CControlUI* control) const;
    bool SetItemIndex(CControlUI* control, int index);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    virtual bool Add(CControlUI* control);
    virtual bool AddAt(CControlUI* control, int index);
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
    virtual bool RemoveAt(int index, bool doNotDestroy = false);
    virtual void RemoveAll();
    void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
    CControlUI* FindSubControl(const std::wstring& name);  // in this container's subtree

    RECT GetInset() const { return m_rcInset; }
    void SetInset(RECT inset);
    int GetChildPadding() const { return m_iChildPadding; }
    void SetChildPadding(int padding);
    bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    void SetMouseChildEnabled(bool enabled) { m_bMouseChildEnabled = enabled; }

    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoPaint(cairo_t* cr, const RECT& rcPaint) override;
    CControlUI* HitTest(POINT pt) override;
    bool Visit(const ControlVisitor& visitor) override;

    // Scrolling: the position is how far the content is moved up/left.
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE pos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void EnableScrollBar(bool vertical = true, bool horizontal = false);
    CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
    CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }
    // Puts the children back into view after a layout and shows the scroll bars the content needs.
    virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);

protected:
    RECT InnerRect() const;  // the item less the inset and the visible scroll bars
    void SetFloatPos(int index);
    void PlaceFloatingItems();
    void ReleaseChild(CControlUI* control, bool doNotDestroy);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset;
    int m_iChildPadding = 0;
    bool m_bAutoDestroy = true;
    bool m_bMouseChildEnabled = true;
    CScrollBarUI* m_pVerticalScrollBar = nullptr;
    CScrollBarUI* m_pHorizontalScrollBar = nullptr;
};

}  // namespace UiLib
