/*
 * Lays game-config tiles out in a grid grouped by age, draws a header image above the first tile
 * of each group and tracks one selected and one hovered tile by id. AddConfigs builds each tile
 * from GameIcon.xml, and CreateControl gives every GameIconContainer the next id, which the public
 * tile methods take. SetPos computes the layout with LayOutGameGrid and rebuilds m_headers, which
 * DoPaint draws over the children. A right click opens at most one ViewMenu.xml menu at a time,
 * and its menuclose notification allows the next.
 */
#include "client/ui/game/ConfigIconView.h"

#include "client/ui/SkinFolder.h"
#include "client/ui/game/GameConfigWnd.h"
#include "client/ui/game/GameGrid.h"
#include "client/ui/game/GameIconContainer.h"
#include "client/ui/game/GameIconUI.h"

namespace {

std::wstring GroupHeaderImage(int group) {
    // Example: group 3 gives res/month3.png under the skin folder.
    return GetSkinFolder() + L"res/month" + std::to_wstring(group) + L".png";
}

}  // namespace

CConfigIconViewUI::CConfigIconViewUI(GameConfigWnd& window) : m_window(window) {}

CConfigIconViewUI::~CConfigIconViewUI() {
    if (m_pMenu != nullptr) {
        // The menu was created with this view as its notifier; clearing that keeps an open menu
        // from notifying a destroyed view.
        m_pMenu->SetNotifier(nullptr);
    }
}

void* CConfigIconViewUI::GetInterface(const std::wstring& name) {
    return name == L"ConfigIconView" ? this : CContainerUI::GetInterface(name);
}

void CConfigIconViewUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"itemsize") {
        m_tileSize = UiLib::ParseSize(value);
        // A new tile size changes the grid, so the layout is redone.
        NeedUpdate();
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

UiLib::CControlUI* CConfigIconViewUI::CreateControl(const std::wstring& pstrClass) {
    if (pstrClass == L"GameIcon") {
        // The counter is never reset, even by RemoveAllTiles, so a removed tile's id is not handed
        // out again.
        return new GameIconContainer(*this, m_nextTileId++);
    }
    if (pstrClass == L"GameInfo") {
        return new CGameIconUI;
    }
    return nullptr;
}

void CConfigIconViewUI::AddConfigs(const std::vector<_GameConfigInfo>& entries, std::int64_t now) {
    for (const _GameConfigInfo& entry : entries) {
        UiLib::CDialogBuilder builder;
        // This view is passed to the builder, so the GameIcon and GameInfo classes in the file
        // come from CreateControl.
        UiLib::CControlUI* built = builder.Create(L"GameIcon.xml", this, m_pManager);
        auto* container = dynamic_cast<GameIconContainer*>(built);
        if (container == nullptr) {
            // A built root that is not a GameIconContainer is freed and its entry skipped.
            delete built;
            continue;
        }
        Add(container);
        if (CGameIconUI* tile = container->GetTile()) {
            tile->SetConfig(entry, now);
            tile->SetView(this);
        }
    }
}

GameIconContainer* CConfigIconViewUI::TileAt(int index) const {
    return dynamic_cast<GameIconContainer*>(GetItemAt(index));
}

GameIconContainer* CConfigIconViewUI::FindTile(std::uint64_t tileId) const {
    // kNoTile never matches a tile; the loop does not run for it.
    for (int index = 0; tileId != kNoTile && index < GetCount(); ++index) {
        GameIconContainer* container = TileAt(index);
        if (container != nullptr && container->GetTileId() == tileId) {
            return container;
        }
    }
    return nullptr;
}

GameIconContainer* CConfigIconViewUI::FindTileByName(const std::string& fileName) const {
    for (int index = 0; index < GetCount(); ++index) {
        GameIconContainer* container = TileAt(index);
        if (container != nullptr && container->GetTile() != nullptr &&
            container->GetTile()->GetConfig().fileName == fileName) {
            return container;
        }
    }
    return nullptr;
}

void CConfigIconViewUI::RemoveAllTiles() {
    // The ids are cleared with the tiles, so neither points at a removed tile.
    m_selectedTile = kNoTile;
    m_hoveredTile = kNoTile;
    RemoveAll();
}

bool CConfigIconViewUI::RemoveTile(std::uint64_t tileId) {
    GameIconContainer* container = FindTile(tileId);
    if (container == nullptr) {
        return false;
    }
    if (m_selectedTile == tileId) {
        m_selectedTile = kNoTile;
    }
    if (m_hoveredTile == tileId) {
        m_hoveredTile = kNoTile;
    }
    Remove(container);
    return true;
}

void CConfigIconViewUI::SelectTile(std::uint64_t tileId) {
    const std::uint64_t previous = m_selectedTile;
    m_selectedTile = tileId;
    // Both the old and the new tile are redrawn; passing kNoTile deselects, because FindTile finds
    // nothing for it.
    UpdateLook(previous);
    UpdateLook(tileId);
}

void CConfigIconViewUI::HoverTile(std::uint64_t tileId) {
    // Unlike SelectTile, a repeated hover of the same tile does nothing.
    if (m_hoveredTile == tileId) {
        return;
    }
    const std::uint64_t previous = m_hoveredTile;
    m_hoveredTile = tileId;
    UpdateLook(previous);
    UpdateLook(tileId);
}

void CConfigIconViewUI::LeaveTile(std::uint64_t tileId) {
    // Only the tile that holds the hover clears it; a late leave from an earlier tile changes
    // nothing.
    if (m_hoveredTile == tileId) {
        m_hoveredTile = kNoTile;
        UpdateLook(tileId);
    }
}

void CConfigIconViewUI::ConfirmDelete(std::uint64_t tileId) {
    m_window.AskToDelete(tileId);
}

void CConfigIconViewUI::UpdateLook(std::uint64_t tileId) {
    if (GameIconContainer* container = FindTile(tileId)) {
        container->ShowLook(tileId == m_hoveredTile, tileId == m_selectedTile);
    }
}

// The inner rectangle for the scroll bars: widened by the right inset less 2 pixels, so the bar stands in
// the inset.
UiLib::RECT CConfigIconViewUI::ScrollInnerRect() const {
    UiLib::RECT inner = InnerRect();
    // Example: a right inset of 10 widens the rectangle by 8.
    inner.right += m_rcInset.right - 2;
    return inner;
}

void CConfigIconViewUI::SetPos(UiLib::RECT rc, bool needInvalidate) {
    // CControlUI::SetPos rather than the container's, so only the rectangle is set and the tiles
    // are placed below.
    CControlUI::SetPos(rc, needInvalidate);
    const UiLib::RECT inner = InnerRect();
    const UiLib::SIZE scroll = GetScrollPos();
    std::vector<GameGridTile> tiles;
    std::vector<GameIconContainer*> placed;
    for (int index = 0; index < GetCount(); ++index) {
        GameIconContainer* container = TileAt(index);
        // Hidden and floating children stay out of the grid; floating ones are placed by
        // PlaceFloatingItems.
        if (container == nullptr || !container->IsVisible() || container->IsFloat()) {
            continue;
        }
        const CGameIconUI* tile = container->GetTile();
        tiles.push_back(
            {tile != nullptr ? tile->GetAgeGroup() : kGameUpdatedThisMonth, container->GetPadding()});
        placed.push_back(container);
    }
    const GameGridLayout layout = LayOutGameGrid(tiles, inner.GetWidth(), GetScrollRange().cx, m_tileSize,
                                                 {inner.left - scroll.cx, inner.top - scroll.cy});
    m_headers.clear();
    for (std::size_t n = 0; n < layout.positions.size(); ++n) {
        // positions and firstOfGroup run in the same order as placed and tiles.
        placed[n]->SetPos(layout.positions[n], needInvalidate);
        if (layout.firstOfGroup[n]) {
            const UiLib::RECT& at = layout.positions[n];
            // The header stands kGameHeaderAbove pixels above the top of its group's first tile.
            const int top = at.top - kGameHeaderAbove;
            m_headers.push_back(
                {{at.left, top, at.left + kGameHeaderWidth, top + kGameHeaderHeight}, tiles[n].group});
        }
    }
    PlaceFloatingItems();
    m_columns = layout.columns;
    m_lines = layout.lines;
    // The scroll range follows the grid's needed height, with the bar in the widened rectangle.
    ProcessScrollBar(ScrollInnerRect(), 0, layout.neededHeight);
}

void CConfigIconViewUI::DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) {
    CContainerUI::DoPaint(cr, rcPaint);
    // Headers are painted after the children, so they lie on top of them.
    PaintGroupHeaders(cr, rcPaint);
}

void CConfigIconViewUI::PaintGroupHeaders(cairo_t* cr, const UiLib::RECT& rcPaint) {
    if (m_pManager == nullptr) {
        return;
    }
    // Nothing is drawn outside the inner rectangle or the area being painted.
    const UiLib::RECT clip = InnerRect().Intersect(rcPaint);
    if (clip.IsEmpty()) {
        return;
    }
    UiLib::CRenderClip clipping(cr, clip);
    for (const GroupHeader& header : m_headers) {
        const UiLib::TImageInfo* image = m_pManager->GetImage(GroupHeaderImage(header.group));
        // A header whose image is not loaded, or that lies outside the clip, is skipped.
        if (image != nullptr && header.rect.Intersects(clip)) {
            UiLib::CRenderEngine::DrawImage(cr, image->image, header.rect, clip);
        }
    }
}

void CConfigIconViewUI::DoEvent(UiLib::TEventUI& event) {
    if (event.Type != UiLib::UIEVENT_CONTEXTMENU) {
        CContainerUI::DoEvent(event);
        return;
    }
    // While a menu is open, a further right click is ignored.
    if (m_pMenu != nullptr || m_pManager == nullptr) {
        return;
    }
    const HWND window = m_pManager->GetPaintWindow();
    UiLib::POINT point = event.ptMouse;
    UiLib::ClientToScreen(window, point);
    m_pMenu = UiLib::CMenuWnd::CreateDuiMenu(window, this);
    m_pMenu->Init(L"ViewMenu.xml", point);
}

void CConfigIconViewUI::Notify(UiLib::TNotifyUI& msg) {
    // Only the close of this view's own menu frees the slot.
    if (msg.sType == L"menuclose" && m_pMenu != nullptr && msg.pMenu == m_pMenu) {
        m_pMenu = nullptr;
    }
}
