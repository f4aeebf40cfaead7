/*
 * A tile container that finds its content and delete button once it is initialised and wires the
 * button to the view. It reports hover, leave and wheel to CConfigIconViewUI under its id, and
 * shows whichever look the view chooses.
 */
#include "client/ui/game/GameIconContainer.h"

#include "client/ui/SkinFolder.h"
#include "client/ui/game/ConfigIconView.h"
#include "client/ui/game/GameIconUI.h"

namespace {

std::wstring TileBackground(const wchar_t* file) {
    // Backgrounds are read from the skin folder's res directory.
    return GetSkinFolder() + L"res/" + file;
}

}  // namespace

GameIconContainer::GameIconContainer(CConfigIconViewUI& view, std::uint64_t tileId)
    : m_view(view), m_tileId(tileId) {
    OnInit += UiLib::MakeDelegate(this, &GameIconContainer::OnTileInit);
}

bool GameIconContainer::OnTileInit(UiLib::CControlUI&) {
    // Without a manager no sub-controls can be found, so the tile keeps no content and no button.
    if (m_pManager == nullptr) {
        return true;
    }
    m_pTile = dynamic_cast<CGameIconUI*>(m_pManager->FindSubControlByName(this, L"GameInfo"));
    m_pBtnDelete = m_pManager->FindSubControlByName(this, L"BtnDelete");
    // The button is wired and the content is told its container only when both exist.
    if (m_pTile != nullptr && m_pBtnDelete != nullptr) {
        m_pBtnDelete->OnNotify += UiLib::MakeDelegate(this, &GameIconContainer::OnBtnDelete, L"click");
        m_pBtnDelete->OnEvent += UiLib::MakeDelegate(this, &GameIconContainer::OnDeleteButtonEvent);
        m_pTile->SetContainer(this);
    }
    // Starts plain: no background, and the delete button hidden.
    ShowLook(false, false);
    return true;
}

void GameIconContainer::DoEvent(UiLib::TEventUI& event) {
    switch (event.Type) {
        case UiLib::UIEVENT_MOUSEENTER:
            m_view.HoverTile(m_tileId);
            return;
        case UiLib::UIEVENT_MOUSELEAVE:
            OnPointerLeft(event.ptMouse);
            return;
        case UiLib::UIEVENT_SCROLLWHEEL:
            // The wheel is forwarded so scrolling over a tile scrolls the whole view.
            m_view.DoEvent(event);
            return;
        // Clicks and other events are not passed to the base container.
        default:
            return;
    }
}

void GameIconContainer::ShowLook(bool hovered, bool selected) {
    // Hover wins over selection: a hovered, selected tile shows the hover background.
    SetBkImage(hovered    ? TileBackground(L"gamehoverbkg.png")
               : selected ? TileBackground(L"gamepushbkg.png")
                          : std::wstring());
    if (m_pBtnDelete != nullptr) {
        m_pBtnDelete->SetVisible(hovered || selected);
    }
    if (m_pTile != nullptr) {
        m_pTile->SetSelected(selected);
    }
}

bool GameIconContainer::OnBtnDelete(UiLib::TNotifyUI&) {
    m_view.ConfirmDelete(m_tileId);  // may remove this tile; nothing of it is touched afterwards
    return true;
}

bool GameIconContainer::OnDeleteButtonEvent(UiLib::TEventUI& event) {
    if (event.Type == UiLib::UIEVENT_MOUSEENTER) {
        m_view.HoverTile(m_tileId);
    } else if (event.Type == UiLib::UIEVENT_MOUSELEAVE) {
        OnPointerLeft(event.ptMouse);
    }
    return true;
}

// The pointer left the tile or its delete button; it still counts as on the tile while it is over the other.
void GameIconContainer::OnPointerLeft(UiLib::POINT point) {
    // A leave at a point still inside the tile's rectangle is not reported.
    if (!m_rcItem.Contains(point)) {
        m_view.LeaveTile(m_tileId);
    }
}
