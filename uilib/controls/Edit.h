#pragma once
// A single-line text field: typing, caret movement, Backspace/Delete, select all and clipboard
// (Ctrl+A, C, X, V). Sends "textchanged" after every change and "editreturn" on Enter. While it
// has the focus every key goes to it (never to the window's own key handling), and it tells the
// window where its caret is, so that an input method shows its candidate list beside the caret.
// The mouse shows the text cursor (I-beam) over an enabled edit.
#include "uilib/controls/Label.h"

namespace UiLib {

class CEditUI : public CLabelUI {
public:
    CEditUI();
    std::wstring GetClass() const override { return L"EditUI"; }
    void* GetInterface(const std::wstring& name) override;
    UINT GetControlFlags() const override { return UIFLAG_TABSTOP | UIFLAG_WANTKEYS; }

    void SetText(const std::wstring& text) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetPasswordMode(bool password);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetMaxChar(UINT maxChar);
    UINT GetMaxChar() const { return m_uMaxChar; }
    void SetSel(int start, int end);  // end -1: to the end
    void SetSelAll() { SetSel(0, -1); }
    int GetCaret() const { return m_nCaret; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintStatusImage(cairo_t* cr) override;
    void PaintText(cairo_t* cr) override;

private:
    // Where the text and the caret lie in the window (client coordinates).
    struct TextLayout {
        RECT area;   // inside the text padding
        int scroll;  // how far the text is shifted left to keep the caret in view
        RECT caret;  // the caret's line
    };
    TextLayout LayoutText() const;  // needs the manager (fonts)
    void CaretMoved();              // repaints and reports the caret
    void ReportImeCaret();          // to the window, while this edit has the focus
    std::wstring DisplayText() const;
    bool HasSelection() const { return m_nSelStart != m_nCaret; }
    void DeleteSelection();
    void InsertText(const std::wstring& text);
    void Changed();
    void OnKeyDown(const TEventUI& event);

    bool m_bReadOnly = false;
    bool m_bPasswordMode = false;
    wchar_t m_cPasswordChar = L'*';
    UINT m_uMaxChar = 255;
    int m_nCaret = 0;
    int m_nSelStart = 0;
    // How far the text was shifted when last laid out: kept while the caret stays in view, so a click
    // or a caret key inside long text does not make the text jump.
    mutable int m_nScroll = 0;
    std::uint32_t m_dwCaretColor = 0xFF000000;
    std::uint32_t m_dwSelectionColor = 0xFFB4D7FF;
    std::wstring m_sNativeBkImage;
};

}  // namespace UiLib
