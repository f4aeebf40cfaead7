// The file view with a folder of 10,000 entries on the headless backend: showing it (tiles made from the
// template, sorted as the main window sorts after every folder shown, laid out and the first frame
// painted), one scroll frame of the grid and of the list, and the memory the shown folder takes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Modules/CloudFile.h"
#include "Modules/CloudFolder.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/thumbs/ThumbCache.h"
#include "client/ui/view/IconViewUI.h"
#include "uilib/UiLib.h"
#include "uilib/backend/headless/HeadlessBackend.h"

using namespace UiLib;

namespace {

constexpr int kEntries = 10000;

class ViewWindow : public IWindowBase {
public:
    std::wstring GetWindowClassName() const override { return L"ViewWindow"; }
    std::wstring GetSkinFolder() override { return ::GetSkinFolder(); }
    std::wstring GetSkinFile() override { return L"FileViewTest.xml"; }
    CControlUI* CreateControl(const std::wstring& className) override {
        if (className == L"IconView") {
            return view = new CIconViewUI;
        }
        return className == L"CURIAddress" ? new CHorizontalLayoutUI : nullptr;
    }
    CIconViewUI* view = nullptr;
};

// A listing as the service gives it: one folder in ten first, then files, newest first; one file in five
// is a picture; names, times and sizes vary.
CloudFolderPtr MakeLargeFolder() {
    auto folder = std::make_shared<CCloudFolder>("big");
    folder->SetName("big");
    folder->SetDirLevel(1);
    std::vector<CloudResourcePtr> nodes;
    for (int i = 0; i < kEntries; ++i) {
        const std::string n = std::to_string(i);
        char time[32];
        std::snprintf(time, sizeof(time), "2024-%02d-%02d %02d:%02d:00", 12 - i % 12, 28 - i % 28, i % 24,
                      i % 60);
        CloudResourcePtr node;
        if (i < kEntries / 10) {
            node = std::make_shared<CCloudFolder>("d" + n);
            node->SetName("文件夹 " + n);
        } else {
            auto file = std::make_shared<CCloudFile>("f" + n);
            const bool picture = i % 5 == 0;
            file->SetName("文件 " + n + (picture ? ".jpg" : ".txt"));
            file->SetSize(1000LL * (i % 977));
            file->SetType(picture ? "1" : "3");
            file->SetFileType(picture ? 1 : 3);
            node = file;
        }
        node->SetUpdateTime(time);
        nodes.push_back(node);
    }
    folder->AddResources(nodes);
    return folder;
}

// Bytes of the heap in use (the resident set would not grow where freed memory is used again).
long HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
}

struct Fixture {
    CHeadlessBackend ui;
    ViewWindow window;
    HWND hwnd = 0;
    CloudFolderPtr folder = MakeLargeFolder();

    explicit Fixture(int mode) {
        CPaintManagerUI::SetInstancePath(L"" ORVANE_BENCH_PROGRAM_FOLDER);
        CPaintManagerUI::SetResourcePath(GetSkinFolder());
        hwnd = window.Create(0, L"bench", UI_WNDSTYLE_FRAME, 0);
        ui.PumpUntilIdle();
        window.view->SetViewMode(mode);
    }
    ~Fixture() {
        window.DestroyWindow();
        CThumbCache::DestroyInstance();
    }
    // As the program does it: the folder shown, sorted as the main window sorts after every folder
    // shown, then the loop frees the tiles of the folder shown before and paints the first frame.
    void Show() {
        window.view->ShowFolder(folder, true);
        window.view->SortByUpdateTime();
        ui.PumpUntilIdle();
    }
};

// Pictures are looked for in a private data folder that the benchmark removes again.
struct DataFolder {
    std::string path;
    DataFolder() {
        char pattern[] = "/tmp/orvane-bench-XXXXXX";
        path = mkdtemp(pattern);
        setenv("ORVANE_HOME", path.c_str(), 1);
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void BM_ShowFolder10000(benchmark::State& state) {
    DataFolder data;
    Fixture f(static_cast<int>(state.range(0)));
    f.Show();  // the picture cache and the fonts are made once, as in the running program
    for (auto _ : state) {
        f.Show();
    }
    state.counters["tiles"] = f.window.view->GetCount();
}
BENCHMARK(BM_ShowFolder10000)
    ->Arg(CIconViewUI::kIconMode)
    ->Arg(CIconViewUI::kListMode)
    ->Unit(benchmark::kMillisecond);

// One frame: scroll by one row (or the grid's row) and paint what it made invalid.
void BM_ScrollFrame10000(benchmark::State& state) {
    DataFolder data;
    Fixture f(static_cast<int>(state.range(0)));
    f.Show();
    CIconViewUI* view = f.window.view;
    const int step = state.range(0) == CIconViewUI::kIconMode ? 155 : 26;
    const int range = view->GetScrollRange().cy;
    int position = 0;
    for (auto _ : state) {
        position = (position + step) % (range * 8 / 10);  // below the paging mark
        view->SetScrollPos({0, position});
        f.ui.PumpUntilIdle();
    }
}
BENCHMARK(BM_ScrollFrame10000)
    ->Arg(CIconViewUI::kIconMode)
    ->Arg(CIconViewUI::kListMode)
    ->Unit(benchmark::kMillisecond);

// The memory the shown folder takes: the heap that the 10,000 nodes and the window take, and what the view
// adds when it shows them (tiles, file-type pictures, the first frame).
void BM_ShownFolderMemory(benchmark::State& state) {
    DataFolder data;
    long nodes = 0;
    long view = 0;
    for (auto _ : state) {
        const long before = HeapBytes();
        Fixture f(CIconViewUI::kIconMode);
        const long made = HeapBytes();
        f.Show();
        const long shown = HeapBytes();
        nodes = made - before;
        view = shown - made;
    }
    state.counters["nodes_and_window_bytes"] = static_cast<double>(nodes);
    state.counters["view_bytes"] = static_cast<double>(view);
    state.counters["view_bytes_per_tile"] = static_cast<double>(view) / kEntries;
}
BENCHMARK(BM_ShownFolderMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
