#pragma once
// The windows that the main window opens beside itself and keeps for the session: the share manager and
// the game-configuration list. Each is created on first use (no owner, 900 x 600, not resizable, centred)
// and later shown again; closing it (its close button, Esc, the system close) only hides it. The main
// window owns the object and deletes it when it ends.
//
// Each fetches its list on a short job of its own (client/ui/WindowJobs.h) and gets it back in a posted
// WM_LIST_LOADED that carries the entries and the number of the list request; a refresh starts a new
// request, so the answer of an earlier one that arrives late is dropped and freed.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/ui/ClientMessages.h"
#include "client/ui/WindowJobs.h"
#include "uilib/UiLib.h"

class IOperateListener;

// What the side windows need of the main window.
class ISideWindowOwner {
public:
    // The listener that the share manager's cancels name (the main window). Its OnOperateEnd hands the
    // finished cancel to CMainFrame::Reaction, which tells the share manager the outcome by share id.
    // Called on the user-interface thread each time a cancel is posted.
    virtual IOperateListener* GetOperateListener() = 0;

protected:
    ~ISideWindowOwner() = default;
};

// The outcome of a list job: whether the service answered, the entries, and the number of the request.
template <typename Entry>
struct ListLoadedRecord : PostedRecord {
    unsigned request = 0;
    bool loaded = false;
    std::vector<Entry> entries;
};

class CSideWindow : public UiLib::IWindowBase {
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 600;
    static constexpr UiLib::UINT_PTR kErrorTipTimer = 1001;
    static constexpr UINT kErrorTipMs = 5000;

    CSideWindow();
    ~CSideWindow() override;

    // Creates the window: no owner, the title, 900 x 600, not resizable, centred; shown when asked.
    void CreateBeside(const std::wstring& title, bool show);
    // Shows the window again and brings it to the front.
    void ShowAgain();

    std::wstring GetWindowClassName() const override { return L"TASK_WND"; }
    std::wstring GetSkinFolder() override;
    // Esc hides the window; every key counts as handled.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    // "click" on SysCloseBtn hides the window; everything else goes to the base.
    void Notify(UiLib::TNotifyUI& msg) override;

    // True while a job of the window (a list request, a delete) still runs.
    bool HasRunningJobs() { return !m_jobs.AllEnded(); }

    // Shows the text in the window's tip ("LblWrongTip") for five seconds.
    void ShowErrorTip(const std::string& text);

protected:
    // The system close and the desktop's close request hide the window; the tip's timer hides the tip.
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Starts fetching the list on a job of its own as a new request; answers of earlier requests will be
    // dropped. fetch runs on the job's thread, fills the entries and answers whether the service answered.
    template <typename Entry>
    void StartListJob(std::function<bool(std::vector<Entry>&)> fetch) {
        const unsigned request = ++m_listRequest;
        m_jobs.Start(m_hWnd, WM_LIST_LOADED,
                     [fetch = std::move(fetch), request]() -> std::unique_ptr<PostedRecord> {
                         auto record = std::make_unique<ListLoadedRecord<Entry>>();
                         record->request = request;
                         record->loaded = fetch(record->entries);
                         return record;
                     });
    }
    // The record of a WM_LIST_LOADED message when it answers the latest request; an earlier one is freed
    // and null answered.
    template <typename Entry>
    std::unique_ptr<ListLoadedRecord<Entry>> TakeLatestList(WPARAM wParam) {
        auto record = TakePostedRecord<ListLoadedRecord<Entry>>(wParam);
        if (record == nullptr || record->request != m_listRequest) {
            return nullptr;
        }
        return record;
    }

    CWindowJobs m_jobs;

private:
    void Hide();

    unsigned m_listRequest = 0;
};
