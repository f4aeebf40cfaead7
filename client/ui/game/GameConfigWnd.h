#pragma once
// The game-configuration window ("游戏配置", skin "GameConfigWnd.xml"): the user's game-configuration files
// as a grid of tiles grouped by age (CConfigIconViewUI), a help button and a notice when there are none
// ("bntNofileback").
//
// The list comes from CCloudAPIModule::GetGameConfigList on a job of its own and arrives as a posted
// WM_LIST_LOADED; a refresh empties the grid and asks again, and the answer of an earlier request is
// dropped. A delete is confirmed with "MWDeleteGame.xml", runs CCloudAPIModule::DeleteGameConfig on a job
// of its own and removes the tile only when the service confirmed it; a failure keeps the tile and shows
// a message. Icons come from the installed IGameIconSource.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Modules/Records/SessionRecords.h"
#include "client/ui/SideWindow.h"

class CConfigIconViewUI;

// The answer of a delete job.
struct GameConfigDeleted : PostedRecord {
    std::uint64_t tileId = 0;
    std::string fileName;
    bool deleted = false;
};

class GameConfigWnd : public CSideWindow {
public:
    GameConfigWnd();

    std::wstring GetSkinFile() override { return L"GameConfigWnd.xml"; }
    // Window icon 102; the help button; the notice hidden; the first list request.
    void Init() override;
    // "ConfigIconView" (any case) builds the grid.
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;

    // Empties the grid and asks the service for the list again.
    void RefreshList();
    // The tile's delete button was pressed: once the click is over, asks "MWDeleteGame.xml" and, on yes,
    // starts the delete. A tile whose delete is on its way is not asked for again.
    void AskToDelete(std::uint64_t tileId);
    bool IsDeletePending(std::uint64_t tileId) const { return m_pendingDeletes.count(tileId) != 0; }
    // Opens the service web site's help page on game configurations.
    void OpenHelp();

    const std::vector<_GameConfigInfo>& GetEntries() const { return m_entries; }
    CConfigIconViewUI* GetView() const { return m_pView; }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void ConfirmDelete(std::uint64_t tileId);
    void StartDelete(std::uint64_t tileId, const std::string& fileName);
    void OnDeleted(const GameConfigDeleted& result);
    void OnIconReady(WPARAM wParam);
    void ShowList(std::vector<_GameConfigInfo> entries);
    void ShowNoFileNotice(bool show);
    bool OnBtnHelp(UiLib::TNotifyUI& msg);

    std::vector<_GameConfigInfo> m_entries;
    UiLib::CControlUI* m_pBtnHelp = nullptr;
    UiLib::CControlUI* m_pNoFileBack = nullptr;
    CConfigIconViewUI* m_pView = nullptr;  // built for "ConfigIconView", owned by the window's controls
    std::set<std::uint64_t> m_pendingDeletes;
};
