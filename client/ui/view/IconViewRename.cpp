// The in-place rename of a tile's name: the rename box over the tile, and the new name handed to the main
// window (WM_RENAME_RESOURCE), made unique among the names the view shows.
#include <memory>

#include "Modules/Records/OperationRecords.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/view/IconViewUI.h"
#include "client/ui/view/RenameEditWnd.h"
#include "common/Trace.h"
#include "platform/WindowMessages.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/TextRenderer.h"

using namespace UiLib;

namespace {

// How much narrower than the tile the name wraps in the grid.
constexpr int kRenameTextInset = 14;

}  // namespace

int CIconViewUI::RenameTextWidth(const CIconUI& tile) const {
    // The name wraps this much narrower than the tile: a tile 100 pixels wide measures its text at
    // 86.
    return tile.GetFixedWidth() - kRenameTextInset;
}

void CIconViewUI::StartRename(CIconUI* tile, const RECT& rect) {
    UI_THREAD_ONLY();
    // Only one rename box exists at a time; a start while one is open is ignored.
    if (m_pRenameWnd != nullptr || tile == nullptr || !tile->GetResource() || m_pManager == nullptr) {
        return;
    }
    const std::wstring name = Utf8ToWide(tile->GetResource()->GetName());
    // In the grid the name wraps and is centred over several lines; in the list it stays on one
    // line.
    const bool multiLine = m_viewMode == kIconMode;
    const SIZE text =
        CTextRenderer::Measure(m_pManager->GetFont(tile->GetFontIndex()), name,
                               multiLine ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE, RenameTextWidth(*tile));
    RECT box = rect;
    // The box grows downward to fit the measured text and never shrinks below the rect it was
    // given.
    if (box.GetHeight() < text.cy) {
        box.bottom = box.top + text.cy;
    }
    m_pRenameWnd = new CRenameEditWnd;
    m_bRenaming = true;
    m_pRenameWnd->Init(this, tile, name, multiLine, box);
    // The frame sits one pixel outside the box and is drawn by DoPaint while m_bRenaming is set.
    SetRenameFrame(box.Inflate(1, 1));
}

void CIconViewUI::SetRenameFrame(const RECT& frame) {
    if (m_pManager != nullptr) {
        // Both the old and the new frame are invalidated, each grown by a pixel to cover the
        // 1-pixel line, so the old frame is erased and the new one drawn.
        m_pManager->Invalidate(m_renameFrame.Inflate(1, 1));
        m_pManager->Invalidate(frame.Inflate(1, 1));
    }
    m_renameFrame = frame;
}

void CIconViewUI::ForgetRenameWindow(const CRenameEditWnd* window) {
    // A call for any window other than the registered one, such as a stale one, changes nothing.
    if (window != m_pRenameWnd || window == nullptr) {
        return;
    }
    m_pRenameWnd = nullptr;
    m_bRenaming = false;
    SetRenameFrame({});
}

void CIconViewUI::CancelRename() {
    if (CRenameEditWnd* window = m_pRenameWnd) {
        // The view lets go of the window before cancelling it, so any report back through
        // ForgetRenameWindow finds no match and does nothing twice.
        ForgetRenameWindow(window);
        window->Cancel();
    }
}

void CIconViewUI::CancelRenameOf(const CIconUI* tile) {
    if (m_pRenameWnd != nullptr && m_pRenameWnd->GetTile() == tile) {
        CancelRename();
    }
}

bool CIconViewUI::ShowsName(const std::string& name, const CIconUI* except) const {
    for (int i = 0; i < GetCount(); ++i) {
        const CIconUI* tile = GetTile(i);
        // except skips the tile being renamed, so its own current name never counts as a clash.
        if (tile != except && tile->GetResource() && tile->GetResource()->GetName() == name) {
            return true;
        }
    }
    return false;
}

std::string CIconViewUI::FreeNameInView(const std::string& name, const CIconUI* except) const {
    std::string candidate = name;
    for (unsigned number = 1; ShowsName(candidate, except); ++number) {
        // The suffix is always added to the original name: with "report" and "report (1)" both
        // shown, the result is "report (2)".
        candidate = name + " (" + std::to_string(number) + ")";
    }
    return candidate;
}

void CIconViewUI::CommitRename(CIconUI* tile, const std::wstring& text) {
    UI_THREAD_ONLY();
    m_bBandArmed = false;
    if (tile == nullptr || !tile->GetResource()) {
        return;
    }
    // The box keeps the nine characters out of what is typed and pasted; a name that holds one anyway
    // is never sent.
    if (CRenameEditWnd::HasForbidden(text)) {
        OutputDebugFormat("[WARNING]CIconViewUI::CommitRename refused a name with a forbidden character.");
        return;
    }
    const std::string candidate = FreeNameInView(WideToUtf8(text), tile);
    // Retyping the current name gives back that same name, because the tile itself is excluded, so
    // no message is sent.
    if (candidate == tile->GetResource()->GetName() || m_pOwner == nullptr || m_pManager == nullptr) {
        return;
    }
    auto request = std::make_unique<stRenameResourceReq>();
    request->newName = candidate;
    request->resource = tile->GetResource();
    // The raw pointer travels in WPARAM; it is released from the unique_ptr only when the post
    // succeeds, otherwise it is freed when the function returns.
    if (PostMessage(m_pManager->GetPaintWindow(), WM_RENAME_RESOURCE, reinterpret_cast<WPARAM>(request.get()),
                    0)) {
        request.release();  // the main window's now
    }
}
