#pragma once
// The main window on a small drive (Docs with inner.txt, Photos, readme.txt), opened in SetUp: the window
// lists the root at "windowinit" and SetUp waits until the root is shown. Adds what the tests of its
// reactions need: counted request records, waiting until the worker's results are applied, the rows of
// the task window and the names of the tiles.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "Modules/CloudFolder.h"
#include "Modules/Records/OperationRecords.h"
#include "client/ui/tasks/TaskList.h"
#include "client/ui/tasks/TasksWnd.h"
#include "common/TextConvert.h"

namespace main_frame_test {

// A request record of the kind's type that counts its deletion (the operation's records are freed once,
// on every path).
template <typename Request>
struct Counted : Request {
    explicit Counted(std::shared_ptr<std::atomic<int>> deleted) : m_deleted(std::move(deleted)) {}
    ~Counted() override { ++*m_deleted; }
    std::shared_ptr<std::atomic<int>> m_deleted;
};

class MainFrameTest : public client_ui_test::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        m_docs = m_drive->AddFolder(m_drive->RootId(), "Docs");
        m_drive->AddFile(m_docs, "inner.txt", "inner");
        m_drive->AddFolder(m_drive->RootId(), "Photos");
        m_drive->AddFile(m_drive->RootId(), "readme.txt", "hello");
        Open();
    }

    // Waits until everything queued for the worker so far has been applied by the window (results may
    // queue follow-ups, such as the refresh after a deletion): a marker of no kind goes through the
    // worker behind them and is freed once the window applied it.
    void Settle() {
        auto freed = std::make_shared<std::atomic<int>>(0);
        CUIOperation marker(&Frame(), false, 0);
        marker.Attach(new Counted<stTravelDirReq>(freed));
        marker.SetResultText("success");
        Frame().PostOperation(std::move(marker));
        ASSERT_TRUE(PumpUntil([&] { return *freed == 1; }));
    }

    std::wstring Text(const wchar_t* name) { return Control(name)->GetText(); }
    bool Visible(const wchar_t* name) { return Control(name)->IsVisible(); }
    CTaskList* Running() {
        CTasksWnd* tasks = Frame().GetTasksWnd();
        return tasks != nullptr ? tasks->GetRunningList() : nullptr;
    }
    int RunningRows() {
        CTaskList* running = Running();
        return running != nullptr ? running->GetCount() : 0;
    }
    // A download row in the running list, as a granted download adds it.
    void AddRunningDownload() {
        CUIOperation download(&Frame(), false, UIOP_DOWNLOAD);
        download.GetRequest();
        auto* response = download.ResponseAs<stDownloadResp>();
        response->downloadUrl = Service().BaseUrl() + "/drive/content/1";
        response->localFolder = home_ / "dl/";
        response->localFileName = "a.bin";
        download.SetResultText("success");
        Frame().Reaction(new CUIOperation(download));
        ui.PumpUntilIdle();
        ASSERT_EQ(RunningRows(), 1);
    }
    static CloudResourcePtr Child(const CloudFolderPtr& folder, const std::string& name) {
        return managertest::ChildNamed(folder, name);
    }
    static CloudFolderPtr ChildFolder(const CloudFolderPtr& folder, const std::string& name) {
        return managertest::ChildFolderNamed(folder, name);
    }
    // The names of the tiles in view order.
    std::vector<std::string> TileNames() {
        std::vector<std::string> names;
        for (int i = 0; i < View().GetCount(); ++i) {
            names.push_back(View().GetTile(i)->GetResource()->GetName());
        }
        return names;
    }
    std::string m_docs;
};

}  // namespace main_frame_test
