/*
 * Runs the game-configuration window. The list is fetched on a job and shown through ShowList once
 * WM_LIST_LOADED arrives. A delete is confirmed on a posted task after the click, then sent to the
 * service on a job, and finishes in OnDeleted. Icons arrive as WM_GAME_ICON_READY and are routed
 * to the tile by its id. Tiles are named only by id throughout, and m_pendingDeletes holds the ids
 * whose delete job has not yet answered.
 */
#include "client/ui/game/GameConfigWnd.h"

#include <algorithm>
#include <ctime>

#include "Modules/CloudAPIModule.h"
#include "client/ui/game/ConfigIconView.h"
#include "client/ui/game/GameIconContainer.h"
#include "client/ui/game/GameIconSource.h"
#include "client/ui/game/GameIconUI.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/web/WebPage.h"
#include "common/ServiceSettings.h"

namespace {

constexpr char kDeleteFailed[] = "游戏配置删除失败";
constexpr char kHelpPath[] = "/help#hc-game";

// Runs on the list job: page 1 with up to 1000 configurations (the request's defaults), newest first.
bool FetchGameConfigs(std::vector<_GameConfigInfo>& entries) {
    stGetShareList request;
    return CCloudAPIModule::GetGameConfigList(&request, entries);
}

}  // namespace

GameConfigWnd::GameConfigWnd() {
    // Both message numbers carry heap records, and this arranges for any record of them that no
    // window takes to be freed.
    ReleasePostedRecordsOf(WM_GAME_CONFIG_DELETED);
    ReleasePostedRecordsOf(WM_GAME_ICON_READY);
}

void GameConfigWnd::Init() {
    SetIcon(102);
    // A missing help button only means no help click; nothing else depends on it.
    m_pBtnHelp = m_PaintManager.FindControl(L"btnHelp");
    if (m_pBtnHelp != nullptr) {
        m_pBtnHelp->OnNotify += UiLib::MakeDelegate(this, &GameConfigWnd::OnBtnHelp, L"click");
    }
    m_pNoFileBack = m_PaintManager.FindControl(L"bntNofileback");
    if (m_pNoFileBack != nullptr) {
        m_pNoFileBack->SetVisible(false);
        m_pNoFileBack->SetEnabled(false);
    }
    RefreshList();
}

UiLib::CControlUI* GameConfigWnd::CreateControl(const std::wstring& pstrClass) {
    if (UiLib::EqualsNoCase(pstrClass, L"ConfigIconView")) {
        m_pView = new CConfigIconViewUI(*this);
        return m_pView;
    }
    return nullptr;
}

void GameConfigWnd::RefreshList() {
    UI_THREAD_ONLY();
    if (m_pView != nullptr) {
        // Tiles go before the entries are cleared, so no tile outlives the list it was built from.
        m_pView->RemoveAllTiles();
    }
    m_entries.clear();
    ShowNoFileNotice(false);
    // The job runs FetchGameConfigs off the user-interface thread and posts WM_LIST_LOADED;
    // HandleMessage keeps only the latest answer.
    StartListJob<_GameConfigInfo>(&FetchGameConfigs);
}

void GameConfigWnd::AskToDelete(std::uint64_t tileId) {
    UI_THREAD_ONLY();
    // The box runs a loop of its own; it is not run inside the button's click, whose tile a refresh may
    // take away meanwhile.
    const HWND window = m_hWnd;
    // The task captures the window handle, not this, so a window destroyed before the task runs is
    // simply not found and nothing is asked.
    UiLib::PostTask([window, tileId] {
        if (auto* self = dynamic_cast<GameConfigWnd*>(UiLib::FindWindowObject(window))) {
            self->ConfirmDelete(tileId);
        }
    });
}

void GameConfigWnd::ConfirmDelete(std::uint64_t tileId) {
    // A tile removed by a refresh, or one whose delete is already on its way, is not asked about
    // again; a second click during a pending delete does nothing.
    if (m_pView == nullptr || m_pView->FindTile(tileId) == nullptr || IsDeletePending(tileId)) {
        return;
    }
    const HWND window = m_hWnd;
    const int answer = ShowMsgWnd(L"MWDeleteGame.xml", "", "", 0, window);
    // The box's loop went on meanwhile: the window and the tile are looked up again.
    if (answer != UiLib::IDYES || !::IsWindow(window) || m_pView->FindTile(tileId) == nullptr) {
        return;
    }
    // The tile is fetched again because the box's loop may have replaced it; a tile whose content
    // has no configuration yet starts no delete.
    const CGameIconUI* tile = m_pView->FindTile(tileId)->GetTile();
    if (tile != nullptr && tile->HasConfig()) {
        StartDelete(tileId, tile->GetConfig().fileName);
    }
}

void GameConfigWnd::StartDelete(std::uint64_t tileId, const std::string& fileName) {
    // Marked before the job starts, so IsDeletePending holds until OnDeleted clears it.
    m_pendingDeletes.insert(tileId);
    // The job captures copies of the id and the name, never the window, and its record comes back
    // as WM_GAME_CONFIG_DELETED.
    m_jobs.Start(m_hWnd, WM_GAME_CONFIG_DELETED, [tileId, fileName]() -> std::unique_ptr<PostedRecord> {
        auto result = std::make_unique<GameConfigDeleted>();
        result->tileId = tileId;
        result->fileName = fileName;
        stBaseReq request;
        result->deleted = CCloudAPIModule::DeleteGameConfig(&request, result->fileName);
        return result;
    });
}

void GameConfigWnd::OnDeleted(const GameConfigDeleted& result) {
    // Cleared on failure too, so a failed delete can be asked for again.
    m_pendingDeletes.erase(result.tileId);
    if (!result.deleted) {
        ShowErrorTip(kDeleteFailed);
        return;
    }
    // Only the first entry with that name is dropped.
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const _GameConfigInfo& info) {
        return info.fileName == result.fileName;
    });
    if (entry != m_entries.end()) {
        m_entries.erase(entry);
    }
    if (m_pView == nullptr) {
        return;
    }
    // The tile that was asked for, or, after a refresh, the new tile of the same configuration.
    if (!m_pView->RemoveTile(result.tileId)) {
        if (GameIconContainer* same = m_pView->FindTileByName(result.fileName)) {
            m_pView->RemoveTile(same->GetTileId());
        }
    }
    // Deleting the last tile brings the notice back.
    ShowNoFileNotice(m_pView->GetTileCount() == 0);
}

void GameConfigWnd::OpenHelp() {
    const auto settings = GetServiceSettings();
    if (settings != nullptr) {
        // The help path is appended to the service web site; without settings nothing opens.
        OpenUrlInBrowser(settings->serviceWebSite + kHelpPath);
    }
}

bool GameConfigWnd::OnBtnHelp(UiLib::TNotifyUI&) {
    OpenHelp();
    return true;
}

LRESULT GameConfigWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_LIST_LOADED:
            if (auto list = TakeLatestList<_GameConfigInfo>(wParam)) {
                // A failed load is shown as an empty list, so the no-file notice appears.
                ShowList(list->loaded ? std::move(list->entries) : std::vector<_GameConfigInfo>());
            }
            return 0;
        case WM_GAME_CONFIG_DELETED:
            if (auto result = TakePostedRecord<GameConfigDeleted>(wParam)) {
                OnDeleted(*result);
            }
            return 0;
        case WM_GAME_ICON_READY:
            OnIconReady(wParam);
            return 0;
        default:
            return CSideWindow::HandleMessage(uMsg, wParam, lParam);
    }
}

void GameConfigWnd::OnIconReady(WPARAM wParam) {
    // The record is taken even when no tile matches, so an answer for a tile that is gone is
    // dropped here.
    auto ready = TakePostedRecord<GameIconReady>(wParam);
    GameIconContainer* container =
        ready != nullptr && m_pView != nullptr ? m_pView->FindTile(ready->tileId) : nullptr;
    if (container != nullptr && container->GetTile() != nullptr) {
        container->GetTile()->OnIconReady(ready->path);
    }
}

void GameConfigWnd::ShowList(std::vector<_GameConfigInfo> entries) {
    m_entries = std::move(entries);
    ShowNoFileNotice(m_entries.empty());
    if (m_pView != nullptr) {
        // The age groups are computed once, against the time the list arrived.
        m_pView->AddConfigs(m_entries, static_cast<std::int64_t>(std::time(nullptr)));
    }
}

void GameConfigWnd::ShowNoFileNotice(bool show) {
    if (m_pNoFileBack != nullptr) {
        m_pNoFileBack->SetVisible(show);
    }
}
