/*
 * Implements the single-line edit. The selection is the pair m_nSelStart..m_nCaret, which may run
 * backwards and is empty when both are equal. Keys and typed characters change m_sText only
 * through DeleteSelection and InsertText, and each change ends in Changed, which repaints, reports
 * the caret to the input method and sends "textchanged". Moves that leave the text as it is end in
 * CaretMoved instead. LayoutText is the one place that measures the shown text and works out the
 * horizontal shift, and painting, clicks and caret reports all go through it, so what is drawn and
 * what is hit agree.
 */
#include "uilib/controls/Edit.h"

#include <algorithm>

#include "uilib/core/UiString.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"
#include "uilib/render/TextRenderer.h"

namespace UiLib {

CEditUI::CEditUI() {
    // The text is inset 4 px on the left and right, over an opaque white background.
    m_rcTextPadding = {4, 0, 4, 0};
    m_dwBackColor = 0xFFFFFFFF;
}

void* CEditUI::GetInterface(const std::wstring& name) {
    return name == L"Edit" ? this : CLabelUI::GetInterface(name);
}

void CEditUI::SetText(const std::wstring& text) {
    // The text is cut to m_uMaxChar wchar_t units: with a limit of 5, "abcdefg" becomes "abcde".
    // The caret then collapses to the end.
    std::wstring limited = text.size() > m_uMaxChar ? text.substr(0, m_uMaxChar) : text;
    CLabelUI::SetText(limited);
    m_nCaret = m_nSelStart = static_cast<int>(m_sText.size());
    ReportImeCaret();
}

void CEditUI::SetPos(RECT rc, bool needInvalidate) {
    CLabelUI::SetPos(rc, needInvalidate);
    ReportImeCaret();  // laid out anew, or its container scrolled
}

void CEditUI::SetReadOnly(bool readOnly) {
    m_bReadOnly = readOnly;
    Invalidate();
}

void CEditUI::SetPasswordMode(bool password) {
    m_bPasswordMode = password;
    CaretMoved();
}

void CEditUI::SetMaxChar(UINT maxChar) {
    m_uMaxChar = maxChar;
    // SetText is called again only when the current text is too long, so it is cut and the caret
    // moves to its end. Shorter text keeps its caret.
    if (m_sText.size() > m_uMaxChar) {
        SetText(m_sText);
    }
}

void CEditUI::SetSel(int start, int end) {
    int length = static_cast<int>(m_sText.size());
    // A negative end selects to the end. With a length of 5, SetSel(2, -1) selects 2..5 with the
    // caret at 5. SetSel(7, 3) gives a start of 5 and a caret at 3, a backward selection.
    m_nSelStart = std::clamp(start, 0, length);
    m_nCaret = end < 0 ? length : std::clamp(end, 0, length);
    CaretMoved();
}

CEditUI::TextLayout CEditUI::LayoutText() const {
    const UiFont& font = m_pManager->GetFont(m_iFont);
    TextLayout layout;
    layout.area = m_rcItem.Deflate(m_rcTextPadding);
    const std::wstring shown = DisplayText();
    const int caretX = CTextRenderer::XOfIndex(font, shown, m_nCaret);
    const int width = layout.area.GetWidth();
    // The shift moves only as far as the caret needs to stay in view, and never past the text's end.
    // The whole text is measured only when it is shifted (short texts never are).
    int scroll = std::max(0, m_nScroll);
    // The old shift is capped so that no empty space opens after the text's end, plus 2 px for the
    // caret.
    if (scroll > 0) {
        const int textX = CTextRenderer::XOfIndex(font, shown, static_cast<int>(shown.size()));
        scroll = std::min(scroll, std::max(0, textX - width + 2));
    }
    // The caret must lie at least 2 px inside the right edge, and the upper bound caretX keeps it
    // from going left of the area. With a width of 100, caretX 150 and a shift of 0, the shift
    // becomes 52. If the caret then moves back to caretX 20, the shift clamps to 20, which puts
    // the caret at the left edge.
    const int leastScroll = std::max(0, caretX - width + 2);
    scroll = std::clamp(scroll, leastScroll, std::max(leastScroll, caretX));
    // m_nScroll is mutable, so every layout (paint, click, caret report) updates the remembered
    // shift even though this method is const.
    m_nScroll = scroll;
    layout.scroll = scroll;
    int lineHeight = font.LineHeight();
    // A single line is centred vertically, and the caret is a 1-px-wide rectangle of that line's
    // height.
    int top = layout.area.top + (layout.area.GetHeight() - lineHeight) / 2;
    int x = layout.area.left + caretX - layout.scroll;
    layout.caret = {x, top, x + 1, top + lineHeight};
    return layout;
}

void CEditUI::CaretMoved() {
    Invalidate();
    ReportImeCaret();
}

void CEditUI::ReportImeCaret() {
    // Only the edit that holds the manager's focus reports, so an unfocused edit never moves the
    // input method's window.
    if (m_pManager == nullptr || m_pManager->GetFocus() != this) {
        return;
    }
    if (CWindowWnd* window = FindWindowObject(m_pManager->GetPaintWindow())) {
        window->SetImeCaret(LayoutText().caret);
    }
}

std::wstring CEditUI::DisplayText() const {
    // Password mode shows one m_cPasswordChar for each character, so measuring, hit tests and
    // painting use the masked widths while m_sText keeps the real text.
    return m_bPasswordMode ? std::wstring(m_sText.size(), m_cPasswordChar) : m_sText;
}

void CEditUI::DeleteSelection() {
    // Ordering the ends handles backward selections; an empty selection erases nothing and only
    // collapses the caret.
    int from = std::min(m_nSelStart, m_nCaret);
    int to = std::max(m_nSelStart, m_nCaret);
    m_sText.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    m_nCaret = m_nSelStart = from;
}

void CEditUI::InsertText(const std::wstring& text) {
    // The selection is deleted first, so the replaced characters free room. With a limit of 10 and
    // 8 characters of which 3 are selected, the room is 5.
    DeleteSelection();
    // The room is 0 when the text is already at or over the limit, so nothing is inserted, and
    // longer input is cut to fit.
    size_t room = m_uMaxChar > m_sText.size() ? m_uMaxChar - m_sText.size() : 0;
    std::wstring piece = text.substr(0, std::min(room, text.size()));
    m_sText.insert(static_cast<size_t>(m_nCaret), piece);
    m_nCaret += static_cast<int>(piece.size());
    m_nSelStart = m_nCaret;
}

void CEditUI::Changed() {
    CaretMoved();
    if (m_pManager != nullptr) {
        m_pManager->SendNotify(this, L"textchanged");
    }
}

void CEditUI::OnKeyDown(const TEventUI& event) {
    bool ctrl = (event.wKeyState & MK_CONTROL) != 0;
    int length = static_cast<int>(m_sText.size());
    switch (event.chKey) {
        case VK_LEFT:
            // With a selection, Left collapses it to its left end without stepping further;
            // otherwise the caret steps one left and stops at 0. No key here extends a selection.
            m_nCaret = HasSelection() ? std::min(m_nCaret, m_nSelStart) : std::max(0, m_nCaret - 1);
            m_nSelStart = m_nCaret;
            break;
        case VK_RIGHT:
            m_nCaret = HasSelection() ? std::max(m_nCaret, m_nSelStart) : std::min(length, m_nCaret + 1);
            m_nSelStart = m_nCaret;
            break;
        case VK_HOME:
            m_nCaret = m_nSelStart = 0;
            break;
        case VK_END:
            m_nCaret = m_nSelStart = length;
            break;
        case VK_BACK:
        case VK_DELETE:
            if (m_bReadOnly) {
                return;
            }
            // With no selection, a one-character selection is built before the caret (Backspace)
            // or after it (Delete) so the shared deletion path can be used. At the text's start or
            // end it returns with no change and no notification.
            if (!HasSelection()) {
                if (event.chKey == VK_BACK && m_nCaret > 0) {
                    m_nSelStart = m_nCaret - 1;
                } else if (event.chKey == VK_DELETE && m_nCaret < length) {
                    m_nSelStart = m_nCaret + 1;
                } else {
                    return;
                }
            }
            // Changed already repaints and reports the caret, so this returns instead of reaching
            // CaretMoved below.
            DeleteSelection();
            Changed();
            return;
        case VK_RETURN:
            if (m_pManager != nullptr) {
                m_pManager->SendNotify(this, L"editreturn");
            }
            return;
        default:
            // Keys without Ctrl are left alone here; printable characters arrive separately as
            // UIEVENT_CHAR.
            if (!ctrl) {
                return;
            }
            if (event.chKey == 'A') {
                SetSelAll();
            } else if ((event.chKey == 'C' || event.chKey == 'X') && HasSelection() && !m_bPasswordMode) {
                int from = std::min(m_nSelStart, m_nCaret);
                SetClipboardText(m_sText.substr(static_cast<size_t>(from),
                                                static_cast<size_t>(std::abs(m_nCaret - m_nSelStart))));
                if (event.chKey == 'X' && !m_bReadOnly) {
                    DeleteSelection();
                    Changed();
                }
            } else if (event.chKey == 'V' && !m_bReadOnly) {
                std::wstring pasted = GetClipboardText();
                // Characters below 0x20, such as tabs and line breaks, are removed so the pasted
                // text stays on one line.
                pasted.erase(std::remove_if(pasted.begin(), pasted.end(), [](wchar_t c) { return c < 0x20; }),
                             pasted.end());
                InsertText(pasted);
                Changed();
            }
            return;
    }
    // Only the caret keys reach this point: they repaint and report the caret without sending
    // "textchanged".
    CaretMoved();
}

void CEditUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_KEYDOWN:
            if (IsEnabled()) {
                OnKeyDown(event);
            }
            return;
        case UIEVENT_CHAR:
            // DEL (0x7F), other control characters and Ctrl combinations are not inserted, because
            // OnKeyDown handles Ctrl shortcuts.
            if (IsEnabled() && !m_bReadOnly && event.chKey >= 0x20 && event.chKey != 0x7F &&
                !(event.wKeyState & MK_CONTROL)) {
                InsertText(std::wstring(1, event.chKey));
                Changed();
            }
            return;
        case UIEVENT_KEYUP:
            return;
        case UIEVENT_SETFOCUS:
            // The base handling runs first, then the caret is reported, so the input method's
            // window moves to this edit as soon as it gains focus.
            CLabelUI::DoEvent(event);
            ReportImeCaret();
            return;
        case UIEVENT_SETCURSOR:
            if (IsEnabled() && m_pManager != nullptr) {
                m_pManager->SetCursor(UiCursor::IBeam);
            }
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled() && m_pManager != nullptr) {
                TextLayout layout = LayoutText();  // the click is on the text as it is shown, scrolled
                // The click is turned into a position in the unshifted text. With area.left 10, a
                // shift of 52 and a click at x 60, x becomes 102.
                int x = event.ptMouse.x - (layout.area.left - layout.scroll);
                // A double-click selects all, with the caret at the end and the start at 0. A
                // single click collapses the selection at the clicked index; there is no drag
                // selection, since mouse moves and button releases are swallowed.
                m_nCaret = m_nSelStart =
                    event.Type == UIEVENT_DBLCLICK
                        ? static_cast<int>(m_sText.size())
                        : CTextRenderer::IndexAtX(m_pManager->GetFont(m_iFont), DisplayText(), x);
                if (event.Type == UIEVENT_DBLCLICK) {
                    m_nSelStart = 0;
                }
                CaretMoved();
            }
            return;
        case UIEVENT_BUTTONUP:
        case UIEVENT_MOUSEMOVE:
            return;
        default:
            CLabelUI::DoEvent(event);
    }
}

void CEditUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"readonly") {
        SetReadOnly(ParseBool(value));
    } else if (name == L"password") {
        SetPasswordMode(ParseBool(value));
    } else if (name == L"maxchar") {
        // Negative sizes become 0.
        SetMaxChar(static_cast<UINT>(std::max(0, ParseSize(value).cx)));
    } else if (name == L"passwordchar" && !value.empty()) {
        m_cPasswordChar = value[0];
    } else if (name == L"caretcolor") {
        m_dwCaretColor = ParseColor(value);
    } else if (name == L"nativebkimage") {
        m_sNativeBkImage = value;
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CEditUI::PaintStatusImage(cairo_t* cr) {
    // The native background image is drawn in the status-image step, over the background colour
    // and under the text; without one nothing is drawn.
    if (!m_sNativeBkImage.empty()) {
        DrawImage(cr, m_sNativeBkImage);
    }
}

void CEditUI::PaintText(cairo_t* cr) {
    if (m_pManager == nullptr) {
        return;
    }
    const UiFont& font = m_pManager->GetFont(m_iFont);
    std::wstring shown = DisplayText();
    TextLayout layout = LayoutText();
    const RECT& rc = layout.area;
    const RECT& caret = layout.caret;
    // The clip keeps the shifted text, selection and caret inside the padded area and the current
    // paint area.
    CRenderClip clip(cr, rc.Intersect(m_rcPaint));
    if (IsFocused() && HasSelection()) {
        // The highlight is shown only while focused. It spans the caret's line height, and its
        // ends are the shown text's x offsets minus the shift.
        int a = CTextRenderer::XOfIndex(font, shown, std::min(m_nSelStart, m_nCaret)) - layout.scroll;
        int b = CTextRenderer::XOfIndex(font, shown, std::max(m_nSelStart, m_nCaret)) - layout.scroll;
        CRenderEngine::DrawColor(cr, {rc.left + a, caret.top, rc.left + b, caret.bottom}, m_dwSelectionColor);
    }
    // The rectangle starts the shift's width left of the area and is widened on the right by the
    // same amount, so the clip, not the rectangle, trims the text.
    RECT textRc{rc.left - layout.scroll, rc.top, rc.right + layout.scroll, rc.bottom};
    CRenderEngine::DrawText(cr, m_pManager, textRc, shown,
                            IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor, m_iFont,
                            DT_SINGLELINE | DT_VCENTER);
    // The caret is drawn only while focused and editable, as a steady line with no blinking here.
    if (IsFocused() && !m_bReadOnly) {
        CRenderEngine::DrawLine(cr, {caret.left, caret.top}, {caret.left, caret.bottom}, 1, m_dwCaretColor);
    }
}

}  // namespace UiLib
