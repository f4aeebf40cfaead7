/*
 * Keeps the text, the caret index and a selection anchor (m_selStart) and edits them directly on
 * WM_CHAR and WM_KEYDOWN; the selection is the span between anchor and caret, in either order.
 * Every edit goes through EraseSelection and Insert, then through Changed, which marks the text
 * modified, repaints, reports the caret and sends EN_UPDATE and EN_CHANGE. A caret move only
 * repaints and, while the window has the focus, reports the caret to the input method. Painting
 * draws the background, the selection highlight, the text and the caret with the window's own font
 * object.
 */
#include "uilib/window/NativeEditWnd.h"

#include <algorithm>

#include "uilib/core/UiBackend.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"
#include "uilib/render/TextRenderer.h"

namespace UiLib {

CNativeEditWnd::CNativeEditWnd()
    : m_font(std::make_unique<UiFont>(UiFont::kDefaultFamily, 12, false, false, false)) {}

CNativeEditWnd::~CNativeEditWnd() = default;

void CNativeEditWnd::SetText(const std::wstring& text) {
    // Text longer than the limit is cut to it; the caret goes to the end with nothing selected.
    m_text = m_limit > 0 && static_cast<int>(text.size()) > m_limit
                 ? text.substr(0, static_cast<size_t>(m_limit))
                 : text;
    m_caret = m_selStart = static_cast<int>(m_text.size());
    CaretMoved();
}

void CNativeEditWnd::SetSel(int start, int end) {
    int length = static_cast<int>(m_text.size());
    m_selStart = std::clamp(start, 0, length);
    // A negative end selects to the end of the text; any other value is clamped into the text.
    m_caret = end < 0 ? length : std::clamp(end, 0, length);
    CaretMoved();
}

void CNativeEditWnd::SetFont(CPaintManagerUI& manager, int index) {
    const UiFont& font = manager.GetFont(index);
    // The window gets a new font with the same properties, which it owns itself.
    m_font = std::make_unique<UiFont>(font.Family(), font.PixelSize(), font.Bold(), font.Underline(),
                                      font.Italic());
    Invalidate(GetClientRect());
}

void CNativeEditWnd::EraseSelection() {
    int from = GetSelStart();
    // An empty selection erases nothing; afterwards the caret and the anchor both sit where the
    // selection began.
    m_text.erase(static_cast<size_t>(from), static_cast<size_t>(GetSelEnd() - from));
    m_caret = m_selStart = from;
}

void CNativeEditWnd::Insert(const std::wstring& text) {
    EraseSelection();
    // The inserted text is cut to the room left under the limit after the selection is erased:
    // with limit 10 and 8 characters left, pasting 5 inserts 2.
    size_t room = m_limit > 0 ? static_cast<size_t>(std::max(0, m_limit - static_cast<int>(m_text.size())))
                              : text.size();
    std::wstring piece = text.substr(0, std::min(room, text.size()));
    m_text.insert(static_cast<size_t>(m_caret), piece);
    m_caret += static_cast<int>(piece.size());
    m_selStart = m_caret;
}

void CNativeEditWnd::Changed() {
    m_modified = true;
    CaretMoved();
    // The EN_UPDATE handler may destroy the window, so its handle is kept and looked up again, and
    // EN_CHANGE goes out only while the handle still maps to this object.
    HWND self = m_hWnd;
    RouteMessage(OCM_COMMAND, static_cast<WPARAM>(EN_UPDATE) << 16, 0);
    if (FindWindowObject(self) == this) {
        RouteMessage(OCM_COMMAND, static_cast<WPARAM>(EN_CHANGE) << 16, 0);
    }
}

void CNativeEditWnd::OnKeyDown(WPARAM key) {
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int length = static_cast<int>(m_text.size());
    bool readOnly = (GetStyle() & ES_READONLY) != 0;
    if (key == VK_LEFT) {
        // With a selection, Left collapses it to its start and Right to its end; without one, they
        // move one character.
        m_caret = m_selStart = m_caret != m_selStart ? GetSelStart() : std::max(0, m_caret - 1);
    } else if (key == VK_RIGHT) {
        m_caret = m_selStart = m_caret != m_selStart ? GetSelEnd() : std::min(length, m_caret + 1);
    } else if (key == VK_HOME) {
        m_caret = m_selStart = 0;
    } else if (key == VK_END) {
        m_caret = m_selStart = length;
    } else if (key == VK_DELETE && !readOnly) {
        // Delete without a selection selects the next character, so the same erase path removes
        // it.
        if (m_caret == m_selStart && m_caret < length) {
            m_selStart = m_caret + 1;
        }
        if (m_caret != m_selStart) {
            EraseSelection();
            Changed();
        }
        return;
    } else if (ctrl && key == 'A') {
        SetSel(0, -1);
    } else if (ctrl && (key == 'C' || key == 'X') && m_caret != m_selStart) {
        SetClipboardText(m_text.substr(static_cast<size_t>(GetSelStart()),
                                       static_cast<size_t>(GetSelEnd() - GetSelStart())));
        if (key == 'X' && !readOnly) {
            EraseSelection();
            Changed();
        }
        return;
    } else if (ctrl && key == 'V' && !readOnly) {
        std::wstring pasted = GetClipboardText();
        if ((GetStyle() & ES_MULTILINE) == 0) {
            // Single-line edits drop control characters, line breaks included, from pasted text.
            pasted.erase(std::remove_if(pasted.begin(), pasted.end(), [](wchar_t c) { return c < 0x20; }),
                         pasted.end());
        }
        Insert(pasted);
        Changed();
        return;
    }
    CaretMoved();
}

RECT CNativeEditWnd::CaretRect() const {
    RECT area = m_rcFormat.IsEmpty() ? GetClientRect() : m_rcFormat;
    if (GetStyle() & ES_MULTILINE) {
        UINT align = (GetStyle() & ES_CENTER) ? DT_CENTER : DT_LEFT;
        return CTextRenderer::CaretRect(*m_font, area, m_text, m_caret, DT_WORDBREAK | align);
    }
    // The single-line caret is one pixel wide at the character's x and centred vertically, like
    // DT_VCENTER text.
    int lineHeight = m_font->LineHeight();
    int x = area.left + CTextRenderer::XOfIndex(*m_font, m_text, m_caret);
    int top = area.top + (area.GetHeight() - lineHeight) / 2;
    return {x, top, x + 1, top + lineHeight};
}

void CNativeEditWnd::CaretMoved() {
    Invalidate(GetClientRect());
    ReportImeCaret();
}

void CNativeEditWnd::ReportImeCaret() {
    if (m_focused) {
        SetImeCaret(CaretRect());
    }
}

LRESULT CNativeEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CHAR: {
            auto ch = static_cast<wchar_t>(wParam);
            // Ctrl combinations are handled as keys in OnKeyDown, so their characters are not
            // typed.
            if ((GetStyle() & ES_READONLY) || GetKeyState(VK_CONTROL) < 0) {
                return 0;
            }
            if (ch == VK_BACK) {
                if (m_caret == m_selStart && m_caret > 0) {
                    m_selStart = m_caret - 1;
                }
                if (m_caret != m_selStart) {
                    EraseSelection();
                    Changed();
                }
            } else if (ch == L'\r') {
                // Enter inserts a line break only in a multi-line edit that wants returns;
                // otherwise it is dropped.
                if ((GetStyle() & ES_MULTILINE) && (GetStyle() & ES_WANTRETURN)) {
                    Insert(L"\n");
                    Changed();
                }
            } else if (ch >= 0x20 && ch != 0x7F) {
                Insert(std::wstring(1, ch));
                Changed();
            }
            return 0;
        }
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            m_focused = uMsg == WM_SETFOCUS;
            CaretMoved();
            return 0;
        case WM_SIZE:
            ReportImeCaret();  // the box grew with its text
            return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        case WM_MOUSEMOVE:
            SetCursor(UiCursor::IBeam);
            return 0;
        case WM_LBUTTONDOWN: {
            POINT pt = PointFromLParam(lParam);
            RECT area = m_rcFormat.IsEmpty() ? GetClientRect() : m_rcFormat;
            // Clicks place the caret only in single-line edits; multi-line edits ignore them.
            if ((GetStyle() & ES_MULTILINE) == 0) {
                m_caret = m_selStart = CTextRenderer::IndexAtX(*m_font, m_text, pt.x - area.left);
                CaretMoved();
            }
            return 0;
        }
        case WM_PAINT:
            Paint(reinterpret_cast<cairo_t*>(wParam));
            return 0;
        default:
            return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
}

void CNativeEditWnd::Paint(cairo_t* cr) {
    RECT client = GetClientRect();
    CRenderEngine::DrawColor(cr, client, m_bkColor);
    RECT area = m_rcFormat.IsEmpty() ? client : m_rcFormat;
    bool multiLine = (GetStyle() & ES_MULTILINE) != 0;
    UINT style = multiLine ? DT_WORDBREAK | ((GetStyle() & ES_CENTER) ? DT_CENTER : DT_LEFT)
                           : DT_SINGLELINE | DT_VCENTER;
    int lineHeight = m_font->LineHeight();
    // The highlight is drawn before the text so the text stays on top, and it shows only while the
    // window has the focus.
    if (!multiLine && m_focused && m_caret != m_selStart) {
        int a = CTextRenderer::XOfIndex(*m_font, m_text, GetSelStart());
        int b = CTextRenderer::XOfIndex(*m_font, m_text, GetSelEnd());
        int top = area.top + (area.GetHeight() - lineHeight) / 2;
        CRenderEngine::DrawColor(cr, {area.left + a, top, area.left + b, top + lineHeight}, 0xFF9CC8F7);
    }
    CTextRenderer::Draw(cr, *m_font, area, m_text, m_textColor, style);
    if (m_focused && !multiLine) {
        RECT caret = CaretRect();
        CRenderEngine::DrawLine(cr, {caret.left, caret.top}, {caret.left, caret.bottom}, 1, m_textColor);
    }
}

}  // namespace UiLib
