#pragma once
// A list: an optional header and a scrolling body of elements (text rows, or rows that are
// containers of other controls). One element is selected at a time (several with Ctrl held
// when multiple selection is on); a change of selection sends "itemselect" with the new index
// in wParam and the old one in lParam.
#include <vector>

#include "uilib/controls/Label.h"
#include "uilib/layout/HorizontalLayout.h"
#include "uilib/layout/VerticalLayout.h"

namespace UiLib {

// How the elements of a list draw their text and states.
struct TListInfoUI {
    int nFont = -1;
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT rcTextPadding{4, 0, 4, 0};
    std::uint32_t dwTextColor = 0xFF000000;
    std::uint32_t dwBkColor = 0;
    std::uint32_t dwSelectedTextColor = 0xFF000000;
    std::uint32_t dwSelectedBkColor = 0xFFC1E3FF;
    std::uint32_t dwHotTextColor = 0xFF000000;
    std::uint32_t dwHotBkColor = 0xFFE9F5FF;
    std::uint32_t dwDisabledTextColor = 0xFFCCCCCC;
    std::uint32_t dwLineColor = 0;
};

class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index, bool takeFocus = false) = 0;
    virtual bool IsMultiSelect() const = 0;
    virtual void ToggleItem(int index) = 0;  // multiple selection: Ctrl+click
};

class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(IListOwnerUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual void SetSelected(bool selected) = 0;  // the state only; the owner notifies
};

// The part a list element shares whatever its base: index, owner, selected and hot states, and
// the mouse handling that selects it.
class CListItemState : public IListItemUI {
public:
    int GetIndex() const override { return index_; }
    void SetIndex(int index) override { index_ = index; }
    IListOwnerUI* GetOwner() override { return owner_; }
    void SetOwner(IListOwnerUI* owner) override { owner_ = owner; }
    bool IsSelected() const override { return selected_; }
    void SetSelected(bool selected) override { selected_ = selected; }

protected:
    // Handles the events that select the element; true when the event was consumed.
    bool HandleItemEvent(CControlUI& self, const TEventUI& event, bool& hot);
    std::uint32_t ItemBkColor(bool hot) const;
    std::uint32_t ItemTextColor(bool hot, bool enabled) const;

    int index_ = -1;
    IListOwnerUI* owner_ = nullptr;
    bool selected_ = false;
};

class CListLabelElementUI : public CLabelUI, public CListItemState {
public:
    std::wstring GetClass() const override { return L"ListLabelElementUI"; }
    void* GetInterface(const std::wstring& name) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintBkColor(cairo_t* cr) override;
    void PaintText(cairo_t* cr) override;

private:
    bool m_bHot = false;
};

class CListContainerElementUI : public CContainerUI, public CListItemState {
public:
    std::wstring GetClass() const override { return L"ListContainerElementUI"; }
    void* GetInterface(const std::wstring& name) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintBkColor(cairo_t* cr) override;

protected:
    bool m_bHot = false;
};

class CListHeaderItemUI : public CLabelUI {
public:
    CListHeaderItemUI();
    std::wstring GetClass() const override { return L"ListHeaderItemUI"; }
    void* GetInterface(const std::wstring& name) override;
};

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();
    std::wstring GetClass() const override { return L"ListHeaderUI"; }
    void* GetInterface(const std::wstring& name) override;
};

class CListBodyUI : public CVerticalLayoutUI {
public:
    std::wstring GetClass() const override { return L"ListBodyUI"; }
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    std::wstring GetClass() const override { return L"ListUI"; }
    void* GetInterface(const std::wstring& name) override;

    // Elements (the header goes to the header, everything else to the body).
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    CControlUI* GetItemAt(int index) const { return m_pList->GetItemAt(index); }
    int GetItemIndex(CControlUI* control) const { return m_pList->GetItemIndex(control); }
    int GetCount() const { return m_pList->GetCount(); }
    CListHeaderUI* GetHeader() const { return m_pHeader; }
    CListBodyUI* GetList() const { return m_pList; }

    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }
    std::vector<int> GetSelectedIndexes() const;
    bool SelectItem(int index, bool takeFocus = false) override;
    bool IsMultiSelect() const override { return m_bMultiSelect; }
    void SetMultiSelect(bool multiSelect);
    void ToggleItem(int index) override;
    void EnsureVisible(int index);

    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE pos) override;
    void LineUp() override;
    void LineDown() override;
    void EnableScrollBar(bool vertical = true, bool horizontal = false) override;

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    IListItemUI* ItemAt(int index) const;
    void Renumber();

    CListHeaderUI* m_pHeader;
    CListBodyUI* m_pList;
    TListInfoUI m_ListInfo;
    int m_iCurSel = -1;
    bool m_bMultiSelect = false;
};

}  // namespace UiLib
