/*
 * Init builds the native edit over a tile and selects the stem of the name. HandleMessage filters
 * typed characters, commits on Enter or on focus loss, and hands text changes to OnTextChanged.
 * OnFinalMessage passes the text to the view and deletes the object. m_bShown keeps the change
 * handler from running during setup and during its own SetText, and m_bCancelled keeps a cancelled
 * box from reaching the view.
 */
#include "client/ui/view/RenameEditWnd.h"

#include <algorithm>
#include <cstring>

#include "client/ui/view/IconUI.h"
#include "client/ui/view/IconViewUI.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/TextRenderer.h"
#include "uilib/render/UiFont.h"

using namespace UiLib;

namespace {

constexpr UINT kGridStyle = WS_CHILD | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE | ES_CENTER;
constexpr UINT kListStyle = WS_CHILD | ES_WANTRETURN | ES_AUTOHSCROLL;
constexpr int kTipMaxWidth = 140;

}  // namespace

bool CRenameEditWnd::IsForbidden(wchar_t ch) {
    // Only characters from 1 to 255 are looked up: strchr would match the terminating zero for 0,
    // and the narrow table cannot hold wider characters.
    return ch > 0 && ch <= 255 && std::strchr(kForbiddenCharacters, static_cast<int>(ch)) != nullptr;
}

bool CRenameEditWnd::HasForbidden(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), &CRenameEditWnd::IsForbidden);
}

int CRenameEditWnd::StemLength(const std::wstring& name) {
    // Example: "a.tar.gz" gives 5, selecting "a.tar"; "notes" gives 5, the whole name; ".hidden"
    // gives 0.
    const size_t dot = name.rfind(L'.');
    return static_cast<int>(dot == std::wstring::npos ? name.size() : dot);
}

void CRenameEditWnd::Init(CIconViewUI* view, CIconUI* tile, const std::wstring& name, bool multiLine,
                          const RECT& rect) {
    UI_THREAD_ONLY();
    m_pView = view;
    m_pTile = tile;
    m_bMultiLine = multiLine;
    m_rcEdit = rect;
    CPaintManagerUI* manager = tile->GetManager();
    const HWND parent = manager->GetPaintWindow();
    m_tip.SetOwner(parent);
    Create(parent, L"", multiLine ? kGridStyle : kListStyle, 0, rect);
    SetFont(*manager, tile->GetFontIndex());
    if (!multiLine) {
        // One line, centred in the box's height.
        const int fontHeight = GetFont().LineHeight();
        const int height = rect.GetHeight();
        // Example: a 25-pixel row with a 15-pixel line gives a top offset of 5; a line taller than
        // the row starts at 0.
        SetFormattingRect({1, fontHeight < height ? (height - fontHeight) / 2 : 0, rect.GetWidth(), height});
    }
    SetLimitText(kTextLimit);
    // m_bShown is still false here, so a change notification raised by this SetText skips
    // OnTextChanged.
    SetText(name);
    SetModify(false);
    ShowWindow(true, false);
    SetSel(0, StemLength(GetText()));
    SetFocus(m_hWnd);
    m_bShown = true;
}

void CRenameEditWnd::Cancel() {
    m_bCancelled = true;
    DestroyWindow();
}

LRESULT CRenameEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case OCM_COMMAND:
            // The high word of wParam is the notification code; EN_UPDATE repaints the whole
            // client area.
            if ((wParam >> 16) == EN_CHANGE && m_bShown) {
                OnTextChanged();
            } else if ((wParam >> 16) == EN_UPDATE) {
                Invalidate(GetClientRect());
            }
            return 0;
        case WM_KEYDOWN:
            // Enter commits whether it comes as its key alone (GTK) or also as the character "\r".
            if (wParam == VK_RETURN) {
                CommitByEnter();
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == L'\r') {
                CommitByEnter();
                return 0;
            }
            if (IsForbidden(static_cast<wchar_t>(wParam))) {
                ShowForbiddenTip();
                return 0;
            }
            HideForbiddenTip();
            break;
        case WM_KILLFOCUS: {
            // The view keeps knowing the box until it is gone, so a tile that goes meanwhile still
            // cancels it.
            const LRESULT result = CNativeEditWnd::HandleMessage(uMsg, wParam, lParam);
            Close(IDOK);
            HideForbiddenTip();
            return result;
        }
        default:
            break;
    }
    return CNativeEditWnd::HandleMessage(uMsg, wParam, lParam);
}

void CRenameEditWnd::CommitByEnter() {
    HideForbiddenTip();
    Close(IDOK);
}

// Pasted text passes no character filter: what it brought of the nine is taken out again, with the tip.
void CRenameEditWnd::OnTextChanged() {
    if (HasForbidden(GetText())) {
        std::wstring text = GetText();
        const int caret = GetSelEnd();
        // Example: after a paste, "a*b|c" with the caret at 4 counts two forbidden characters
        // before the caret, so the caret lands at 2 in "abc".
        const int removedBeforeCaret =
            static_cast<int>(std::count_if(text.begin(), text.begin() + caret, &CRenameEditWnd::IsForbidden));
        text.erase(std::remove_if(text.begin(), text.end(), &CRenameEditWnd::IsForbidden), text.end());
        m_bShown = false;  // no second round for the text set here
        SetText(text);
        SetSel(caret - removedBeforeCaret, caret - removedBeforeCaret);
        m_bShown = true;
        ShowForbiddenTip();
    }
    FitToText();
}

// Several lines grow downwards with the text (never above the box they started with).
void CRenameEditWnd::FitToText() {
    // Only the multi-line grid box resizes; it wraps at the width the view gives for the tile, so
    // only its height changes.
    if (!m_bMultiLine || m_pView == nullptr || m_pTile == nullptr) {
        return;
    }
    const SIZE text = CTextRenderer::Measure(GetFont(), GetText(), DT_WORDBREAK | DT_CENTER,
                                             m_pView->RenameTextWidth(*m_pTile));
    RECT rect = m_rcEdit;
    rect.bottom = std::max(m_rcEdit.bottom, m_rcEdit.top + text.cy);
    MoveWindow(rect);
    m_pView->SetRenameFrame(rect.Inflate(1, 1));
}

void CRenameEditWnd::ShowForbiddenTip() {
    m_tip.Show(kForbiddenTip, m_rcEdit, kTipMaxWidth);
}

void CRenameEditWnd::HideForbiddenTip() {
    m_tip.Hide();
}

void CRenameEditWnd::OnFinalMessage(HWND hWnd) {
    HideForbiddenTip();
    // A cancelled box, or one with no view, skips both calls; the commit comes before the forget,
    // so the view still knows the box while it handles the text.
    if (!m_bCancelled && m_pView != nullptr) {
        m_pView->CommitRename(m_pTile, GetText());
        m_pView->ForgetRenameWindow(this);
    }
    CNativeEditWnd::OnFinalMessage(hWnd);
    // The object deletes itself after the base class's final handling, so no pointer to it may be
    // used afterwards.
    delete this;
}
