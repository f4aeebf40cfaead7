// One poll tick of the task window with 1,000 running rows (the window timer's work: every row asks the
// engine for its sizes and state and shows speed and progress, then the tab captions), and the same tick
// followed by a paint of the whole window. The engine is an in-memory stand-in whose tasks all run and
// grow by a few KiB per poll, so every row's texts change on every tick; the headless backend renders.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "client/ui/tasks/TaskList.h"
#include "client/ui/tasks/TaskShell.h"
#include "client/ui/tasks/TasksWnd.h"
#include "uilib/UiLib.h"
#include "uilib/backend/headless/HeadlessBackend.h"

namespace {

constexpr int kRows = 1000;

// Every task runs and has received a little more at each size query.
class RunningEngine : public ITaskEngine {
public:
    bool IsTaskExist(const std::string&, const std::string&, const std::string&) override { return false; }
    std::uint32_t AddDLtask(const std::string&, const std::string&, const std::string&, const std::string&,
                            std::uint64_t totalSize, bool, bool) override {
        const std::uint32_t id = static_cast<std::uint32_t>(m_tasks.size() + 1);
        m_tasks[id] = {totalSize, 0};
        return id;
    }
    std::uint32_t AddCPtask(const std::string&, const std::string&, const std::string&) override { return 0; }
    std::uint32_t AddUploadtask(const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&, std::uint64_t) override {
        return 0;
    }
    void PauseTask(std::uint32_t) override {}
    void ContineTask(std::uint32_t) override {}
    void CancelTask(std::uint32_t) override {}
    _TASKDOWNLOADSTATE GetTaskState(std::uint32_t, std::uint32_t& errCode, std::string&) override {
        errCode = 0;
        return TDS_RUNNING;
    }
    bool GetTaskSizeInfo(std::uint32_t id, std::uint64_t& total, std::uint64_t& completed,
                         std::uint64_t& previous) override {
        Task& task = m_tasks[id];
        previous = task.completed;
        task.completed = (task.completed + 3 * 1024 + id) % task.total;
        total = task.total;
        completed = task.completed;
        return true;
    }
    bool NeedReqPreSuccess(std::uint32_t) override { return false; }
    bool GetTaskRefreshInfo(std::uint32_t, std::string&, std::string&, std::string&) override {
        return false;
    }
    void SetTaskStatus(std::uint32_t, _TASKDOWNLOADSTATE, const std::string&) override {}

private:
    struct Task {
        std::uint64_t total;
        std::uint64_t completed;
    };
    std::unordered_map<std::uint32_t, Task> m_tasks;
};

class NoShell : public ITaskShell {
public:
    void OpenDownloadedFile(const std::string&) override {}
    void ShowInFileManager(const std::string&) override {}
};

struct Fixture {
    UiLib::CHeadlessBackend ui;
    RunningEngine engine;
    NoShell shell;
    CTasksWnd* window;
    HWND hwnd;
    Fixture() {
        UiLib::CPaintManagerUI::SetInstancePath(L"" ORVANE_BIN_FOLDER);
        window = new CTasksWnd(engine, shell);
        hwnd = window->Create(0, L"下载管理器", UiLib::UI_WNDSTYLE_FRAME, 0, 0, 0, 900, 600);
        for (int i = 0; i < kRows; ++i) {
            stDownloadResp response;
            response.downloadUrl = "https://content.example/file/" + std::to_string(i);
            response.localFolder = "/home/user/下载/";
            response.localFileName = "视频文件 " + std::to_string(i) + ".mp4";
            response.size = 700LL * 1024 * 1024 + i;
            window->GetRunningList()->AddDownloadTask(response, false);
        }
        window->UpdateTabCaptions();
        ui.PumpUntilIdle();
        ui.AdvanceClock(CTasksWnd::kRefreshIntervalMs);  // the first poll: every row shows progress
        ui.PumpUntilIdle();
    }
    ~Fixture() { delete window; }
};

// The timer's work alone: 1,000 rows polled and updated, the captions and the running count.
void BM_PollTick1000Rows(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.ui.AdvanceClock(CTasksWnd::kRefreshIntervalMs);
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_PollTick1000Rows)->Unit(benchmark::kMillisecond);

// The tick and then a paint of the whole window (more than the tick made invalid: an upper bound).
void BM_PollTickAndWholeWindowPaint1000Rows(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.ui.AdvanceClock(CTasksWnd::kRefreshIntervalMs);
        UiLib::SurfacePtr frame = f.ui.Render(f.hwnd);
        benchmark::DoNotOptimize(frame.get());
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_PollTickAndWholeWindowPaint1000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
