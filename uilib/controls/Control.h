#pragma once
// The base of every control: position and size rules, visibility, enabled and mouse states,
// colours, border, background image, text, tooltip, tag, events and delegates, painting.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "uilib/core/Delegate.h"
#include "uilib/core/Geometry.h"
#include "uilib/core/UiEvents.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/render/UiImage.h"

namespace UiLib {

class CPaintManagerUI;

// Control state bits (buttons, options, tiles).
constexpr UINT UISTATE_FOCUSED = 0x01;
constexpr UINT UISTATE_SELECTED = 0x02;
constexpr UINT UISTATE_DISABLED = 0x04;
constexpr UINT UISTATE_HOT = 0x08;
constexpr UINT UISTATE_PUSHED = 0x10;
constexpr UINT UISTATE_READONLY = 0x20;
constexpr UINT UISTATE_CAPTURED = 0x40;

// Control flags.
constexpr UINT UIFLAG_TABSTOP = 0x01;   // reached by Tab
constexpr UINT UIFLAG_WANTKEYS = 0x02;  // takes every key while focused (edits)

enum class VisitResult { Continue, SkipChildren, Stop };
using ControlVisitor = std::function<VisitResult(class CControlUI*)>;

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual std::wstring GetName() const { return m_sName; }
    virtual void SetName(const std::wstring& name) { m_sName = name; }
    virtual std::wstring GetClass() const { return L"ControlUI"; }
    virtual void* GetInterface(const std::wstring& name);
    virtual UINT GetControlFlags() const { return 0; }
    virtual bool Activate();

    CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    CControlUI* GetParent() const { return m_pParent; }

    virtual std::wstring GetText() const { return m_sText; }
    virtual void SetText(const std::wstring& text);

    // Colours, border and background.
    std::uint32_t GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(std::uint32_t argb);
    std::wstring GetBkImage() const { return m_sBkImage; }
    void SetBkImage(const std::wstring& image);
    std::uint32_t GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(std::uint32_t argb);
    void SetFocusBorderColor(std::uint32_t argb);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int size);
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE round);
    std::uint32_t GetAdjustColor(std::uint32_t argb) const { return argb; }

    // Position: layouts place controls with SetPos; fixed sizes, limits and padding steer them.
    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool needInvalidate = true);
    int GetWidth() const { return m_rcItem.GetWidth(); }
    int GetHeight() const { return m_rcItem.GetHeight(); }
    virtual RECT GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT padding);
    virtual SIZE GetFixedXY() const { return {m_rcFloat.left, m_rcFloat.top}; }
    virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
    virtual void SetFixedHeight(int cy);
    int GetMinWidth() const { return m_cxyMin.cx; }
    void SetMinWidth(int cx);
    int GetMaxWidth() const { return m_cxyMax.cx; }
    void SetMaxWidth(int cx);
    int GetMinHeight() const { return m_cxyMin.cy; }
    void SetMinHeight(int cy);
    int GetMaxHeight() const { return m_cxyMax.cy; }
    void SetMaxHeight(int cy);
    // A floating control is placed by its own "pos" relative to its parent's top-left corner.
    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool isFloat);
    const RECT& GetFloatPos() const { return m_rcFloat; }
    void SetFloatPos(const RECT& pos);
    virtual SIZE EstimateSize(SIZE available);

    virtual std::wstring GetToolTip() const { return m_sToolTip; }
    virtual void SetToolTip(const std::wstring& text) { m_sToolTip = text; }
    UINT_PTR GetTag() const { return m_pTag; }
    void SetTag(UINT_PTR tag) { m_pTag = tag; }
    std::wstring GetUserData() const { return m_sUserData; }
    void SetUserData(const std::wstring& text) { m_sUserData = text; }

    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    virtual void SetVisible(bool visible = true);
    virtual void SetInternVisible(bool visible = true);  // set by the parent
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();

    // The deepest visible, mouse-enabled control at the point (client coordinates), or nullptr.
    virtual CControlUI* HitTest(POINT pt);
    // Visits this control and its descendants in order; false when a visitor stopped.
    virtual bool Visit(const ControlVisitor& visitor);

    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();

    void Init();  // DoInit, then the OnInit delegates
    virtual void DoInit() {}
    void Event(TEventUI& event);  // OnEvent delegates (false stops it), then DoEvent
    virtual void DoEvent(TEventUI& event);

    virtual void SetAttribute(const std::wstring& name, const std::wstring& value);
    void SetAttributeList(const std::wstring& list);  // name="value" name2="value2" ...

    virtual void DoPaint(cairo_t* cr, const RECT& rcPaint);
    virtual void PaintBkColor(cairo_t* cr);
    virtual void PaintBkImage(cairo_t* cr);
    virtual void PaintStatusImage(cairo_t* /*cr*/) {}
    virtual void PaintText(cairo_t* /*cr*/) {}
    virtual void PaintBorder(cairo_t* cr);
    bool DrawImage(cairo_t* cr,
                   const std::wstring& imageString);  // at this control, clipped to the paint area
    // The control as it looks now, painted into a new image of its size (drag pictures).
    UiImage GetSnapshot();

    CEventSource<CControlUI> OnInit;
    CEventSource<TEventUI> OnEvent;
    CEventSource<TNotifyUI> OnNotify;

protected:
    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    std::wstring m_sName;
    std::wstring m_sText;
    std::wstring m_sToolTip;
    std::wstring m_sUserData;
    UINT_PTR m_pTag = 0;
    RECT m_rcItem;
    RECT m_rcPadding;
    RECT m_rcFloat;
    RECT m_rcPaint;  // the area being painted, during DoPaint
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    SIZE m_cxyMax{9999, 9999};
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bUpdateNeeded = true;
    std::uint32_t m_dwBackColor = 0;
    std::uint32_t m_dwBorderColor = 0;
    std::uint32_t m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound;
    std::wstring m_sBkImage;
};

}  // namespace UiLib
