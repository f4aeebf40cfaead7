#pragma once
// A child window that edits text in place (the rename box over a tile), with the behaviour of a
// system edit control: typing, caret keys, Backspace/Delete, Ctrl+A/C/X/V, a selection, a length
// limit, single or multiple lines (ES_MULTILINE, ES_CENTER). After every change it sends itself
// OCM_COMMAND with EN_UPDATE and then EN_CHANGE in the high word of wParam. While it has the focus it
// tells where its caret is (input methods show their candidate list there); the mouse shows the text
// cursor over it. Derive from it and
// pass unhandled messages to CNativeEditWnd::HandleMessage, as with a subclassed system edit.
#include <memory>
#include <string>

#include "uilib/core/WindowWnd.h"
#include "uilib/render/UiFont.h"

namespace UiLib {

class CPaintManagerUI;

class CNativeEditWnd : public CWindowWnd {
public:
    CNativeEditWnd();
    ~CNativeEditWnd() override;

    std::wstring GetWindowClassName() const override { return L"EditWnd"; }
    std::wstring GetSuperClassName() const override { return L"Edit"; }

    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_text; }
    void SetSel(int start, int end);  // end -1: to the end of the text
    int GetSelStart() const { return std::min(m_selStart, m_caret); }
    int GetSelEnd() const { return std::max(m_selStart, m_caret); }
    void SetLimitText(int limit) { m_limit = limit; }  // characters; 32767 until set, 0 for none
    void SetModify(bool modified) { m_modified = modified; }
    bool GetModify() const { return m_modified; }
    void SetFont(CPaintManagerUI& manager, int index);  // a font of a window's font table
    const UiFont& GetFont() const { return *m_font; }
    void SetTextColor(std::uint32_t argb) { m_textColor = argb; }
    void SetBkColor(std::uint32_t argb) { m_bkColor = argb; }
    // Where the text goes inside the window (client coordinates); empty: the whole window.
    void SetFormattingRect(const RECT& rc) { m_rcFormat = rc; }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void Insert(const std::wstring& text);
    void EraseSelection();
    void Changed();
    RECT CaretRect() const;  // client coordinates
    void CaretMoved();       // repaints and reports the caret
    void ReportImeCaret();
    void OnKeyDown(WPARAM key);
    void Paint(cairo_t* cr);

    std::wstring m_text;
    int m_caret = 0;
    int m_selStart = 0;
    int m_limit = 32767;  // 0: none; by default a system edit control's
    bool m_modified = false;
    bool m_focused = false;
    std::unique_ptr<UiFont> m_font;
    std::uint32_t m_textColor = 0xFF000000;
    std::uint32_t m_bkColor = 0xFFFFFFFF;
    RECT m_rcFormat;
};

}  // namespace UiLib
