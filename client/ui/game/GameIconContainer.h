#pragma once
// One tile of the game-configuration window as built from "GameIcon.xml": the tile's content
// ("GameInfo", a CGameIconUI) and its delete button ("BtnDelete"). Each tile has an id of its own, by
// which the view, the delete job and the icon source name it. Its look follows the view: hovered (the
// hover background and the delete button), selected (the pressed background and the delete button) or
// plain.
#include <cstdint>

#include "uilib/UiLib.h"

class CConfigIconViewUI;
class CGameIconUI;

class GameIconContainer : public UiLib::CContainerUI {
public:
    explicit GameIconContainer(CConfigIconViewUI& view, std::uint64_t tileId);

    std::wstring GetClass() const override { return L"GameIcon"; }
    // Entering and leaving count as the tile's; the wheel scrolls the view; everything else is ignored.
    void DoEvent(UiLib::TEventUI& event) override;

    std::uint64_t GetTileId() const { return m_tileId; }
    // The tile's content; null when the skin has none.
    CGameIconUI* GetTile() const { return m_pTile; }
    UiLib::CControlUI* GetDeleteButton() const { return m_pBtnDelete; }
    // Applies the look of the tile's state.
    void ShowLook(bool hovered, bool selected);

private:
    bool OnTileInit(UiLib::CControlUI& control);
    bool OnBtnDelete(UiLib::TNotifyUI& msg);
    bool OnDeleteButtonEvent(UiLib::TEventUI& event);
    void OnPointerLeft(UiLib::POINT point);

    CConfigIconViewUI& m_view;
    const std::uint64_t m_tileId;
    CGameIconUI* m_pTile = nullptr;
    UiLib::CControlUI* m_pBtnDelete = nullptr;
};
