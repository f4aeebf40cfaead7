#pragma once
// The grid of the game-configuration window (skin class "ConfigIconView"): one tile per configuration,
// grouped by age (client/ui/game/GameGrid.h) with a header picture above each group. It keeps the hovered
// and the selected tile by id, so removing tiles or refilling the grid never leaves a stale index or a
// pointer to a freed tile. A right click on the background opens the view menu ("ViewMenu.xml"), whose
// items do nothing here.
#include <cstdint>
#include <vector>

#include "Modules/Records/SessionRecords.h"
#include "uilib/UiLib.h"

class GameConfigWnd;
class GameIconContainer;

class CConfigIconViewUI : public UiLib::CContainerUI,
                          public UiLib::INotifyUI,
                          public UiLib::IDialogBuilderCallback {
public:
    static constexpr std::uint64_t kNoTile = 0;

    explicit CConfigIconViewUI(GameConfigWnd& window);
    ~CConfigIconViewUI() override;

    std::wstring GetClass() const override { return L"ConfigIconView"; }
    void* GetInterface(const std::wstring& name) override;
    // The grid; the header pictures are drawn in DoPaint.
    void SetPos(UiLib::RECT rc, bool needInvalidate = true) override;
    // The context menu on the background opens the view menu.
    void DoEvent(UiLib::TEventUI& event) override;
    // "itemsize" (width, height) sets the tile size.
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) override;
    // "menuclose" of the view menu.
    void Notify(UiLib::TNotifyUI& msg) override;
    // "GameIcon" builds a tile, "GameInfo" its content.
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;

    // One tile per entry, in order; now (seconds since 1970) sets their age groups.
    void AddConfigs(const std::vector<_GameConfigInfo>& entries, std::int64_t now);
    void RemoveAllTiles();
    // Removes the tile; false when there is none of that id.
    bool RemoveTile(std::uint64_t tileId);
    GameIconContainer* FindTile(std::uint64_t tileId) const;
    // The first tile of the configuration named so, or null.
    GameIconContainer* FindTileByName(const std::string& fileName) const;
    int GetTileCount() const { return GetCount(); }

    void SelectTile(std::uint64_t tileId);
    std::uint64_t GetSelectedTile() const { return m_selectedTile; }
    void HoverTile(std::uint64_t tileId);
    // The pointer left the tile (and its delete button).
    void LeaveTile(std::uint64_t tileId);
    std::uint64_t GetHoveredTile() const { return m_hoveredTile; }
    // The tile's delete button was pressed: the window asks once the click is over.
    void ConfirmDelete(std::uint64_t tileId);

    int GetColumns() const { return m_columns; }
    int GetLines() const { return m_lines; }
    UiLib::SIZE GetTileSize() const { return m_tileSize; }

private:
    void UpdateLook(std::uint64_t tileId);
    GameIconContainer* TileAt(int index) const;
    UiLib::RECT ScrollInnerRect() const;
    void PaintGroupHeaders(cairo_t* cr, const UiLib::RECT& rcPaint);

    GameConfigWnd& m_window;
    std::uint64_t m_selectedTile = kNoTile;
    std::uint64_t m_hoveredTile = kNoTile;
    std::uint64_t m_nextTileId = 1;
    int m_columns = 1;
    int m_lines = 0;
    UiLib::SIZE m_tileSize{170, 76};
    struct GroupHeader {
        UiLib::RECT rect;
        int group;
    };
    std::vector<GroupHeader> m_headers;  // where the last layout put the group headers
    UiLib::CMenuWnd* m_pMenu = nullptr;
};
