// The drop-out watcher on a large home tree: how long the set-up of a drag takes, how many inotify watches
// it holds (as the kernel counts them), the program's memory with the tree watched and after, and the time
// from a marker's copy deep in the tree to the main window's receipt of WM_DROPOUT_TARGET (where the
// download begins); then the processor time the watcher's thread spends on the records of files that
// other programs write into the watched tree.
//   bench_dropout_tree [folders] [runs]      (default 20000 folders, 5 runs)
// The tree is made in $TMPDIR (or /tmp): a root with 20 folders, 20 in each of them, and the rest spread
// evenly below those 400, names as a user gives them. The watcher runs as in the program (its thread, half
// of the user's inotify limit as its budget) on the headless backend; each run is one drag that ends
// without a drop after the marker was copied.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchTiming.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/dragdrop/DropOutWatcher.h"
#include "common/Trace.h"
#include "uilib/UiLib.h"
#include "uilib/backend/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::MsSince;

// The resident set of this process in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The heap in use in KiB, every arena.
long HeapKiB() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

// This process's threads.
std::vector<std::string> Threads() {
    std::vector<std::string> threads;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task")) {
        threads.push_back(task.path().filename());
    }
    return threads;
}

// The processor time (user and system) that the threads spent so far, in ms (at the kernel's tick).
double CpuMs(const std::vector<std::string>& threads) {
    double ticks = 0;
    for (const std::string& thread : threads) {
        std::ifstream file("/proc/self/task/" + thread + "/stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // from the state, field 3, on
        std::string field;
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            ticks += index >= 14 ? std::strtod(field.c_str(), nullptr) : 0;  // utime, stime
        }
    }
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The inotify watches this process holds, from the kernel's own listing of its descriptors.
std::size_t KernelWatches() {
    std::size_t watches = 0;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fdinfo")) {
        std::ifstream info(fd.path());
        std::string line;
        while (std::getline(info, line)) {
            watches += line.rfind("inotify wd:", 0) == 0 ? 1 : 0;
        }
    }
    return watches;
}

std::string Name(const char* kind, std::size_t index) {
    char name[64];
    std::snprintf(name, sizeof name, "%s %03zu", kind, index);
    return name;
}

constexpr std::size_t kTops = 20;
constexpr std::size_t kParts = 20;  // in each top folder
constexpr std::size_t kSmallestTree = 1 + kTops + kTops * kParts;

// Makes `folders` folders in all, the root among them (at least kSmallestTree); answers the last folder
// made, one of the deepest.
std::string MakeTree(const std::string& root, std::size_t folders) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < kTops; ++i) {
        const std::string top = root + "/" + Name("Projects", i);
        fs::create_directory(top);
        for (std::size_t j = 0; j < kParts; ++j) {
            parts.push_back(top + "/" + Name("Part", j));
            fs::create_directory(parts.back());
        }
    }
    std::string last;
    for (std::size_t k = 0; k < folders - kSmallestTree; ++k) {
        last = parts[k % parts.size()] + "/" + Name("Documents", k / parts.size());
        fs::create_directory(last);
    }
    return last.empty() ? parts.back() : last;
}

std::string g_root;

std::vector<std::string> BenchRoots() {
    return {g_root};
}

// Takes the watcher's reports as the main window does, noting when the first came.
class Receiver : public UiLib::CWindowWnd {
public:
    Receiver() { Create(0, L"receiver", UiLib::WS_POPUP, 0, 0, 0, 10, 10); }
    ~Receiver() override { DestroyWindow(); }
    std::wstring GetWindowClassName() const override { return L"Receiver"; }
    bool reported = false;
    Clock::time_point at;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_DROPOUT_TARGET) {
            delete reinterpret_cast<std::string*>(wParam);
            if (!reported) {
                reported = true;
                at = Clock::now();
            }
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

template <typename Condition>
bool WaitFor(UiLib::CHeadlessBackend& ui, Condition done) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        ui.PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t folders = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp != nullptr ? temp : "/tmp") + "/orvane-bench-tree-XXXXXX";
    if (folders < kSmallestTree || runs < 1 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: bench_dropout_tree [folders >= %zu] [runs >= 1]\n", kSmallestTree);
        return 2;
    }
    g_root = pattern;
    const std::string deepest = MakeTree(g_root, folders);
    const std::string copy = deepest + "/$orvaneclouddrop$";
    const std::string own = g_root + "-own-marker";
    SetTraceSink([](const std::string&) {});  // the report's trace line is not part of the figures

    UiLib::CHeadlessBackend ui;
    Receiver window;
    CDropOutWatcher watcher;
    const long baseKiB = ResidentKiB();
    const long baseHeapKiB = HeapKiB();
    const std::vector<std::string> threadsBefore = Threads();
    if (!watcher.Start(window.GetHWND(), own, {&BenchRoots, 0})) {
        std::fprintf(stderr, "the watcher did not start\n");
        return 1;
    }
    std::vector<std::string> watcherThread;
    for (const std::string& thread : Threads()) {
        if (std::find(threadsBefore.begin(), threadsBefore.end(), thread) == threadsBefore.end()) {
            watcherThread.push_back(thread);
        }
    }
    std::printf("tree: %zu folders below %s; budget %zu watches (half of max_user_watches)\n", folders,
                g_root.c_str(), DropOutWatchBudget());
    std::printf(
        "run  set-up ms  watches (kernel)  watched: +RSS / +heap KiB  copy->report ms  end ms  "
        "after: +RSS / +heap KiB\n");
    std::vector<double> setUps, latencies, ends;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        const Clock::time_point begin = Clock::now();
        watcher.DragBegan();
        ok = WaitFor(ui, [&] { return watcher.IsTreeWatched(); });
        const double setUp = MsSince(begin);
        const std::size_t watches = watcher.WatchedFolders().size();
        const std::size_t kernel = KernelWatches();
        const long watchedKiB = ResidentKiB() - baseKiB;
        const long watchedHeapKiB = HeapKiB() - baseHeapKiB;

        window.reported = false;
        const Clock::time_point copied = Clock::now();
        std::ofstream(copy, std::ios::binary) << "0123456789abcdef0123456789abcdef\n17";
        ok = ok && WaitFor(ui, [&] { return window.reported; });
        const double latency = std::chrono::duration<double, std::milli>(window.at - copied).count();

        const Clock::time_point ending = Clock::now();
        watcher.DragEnded(false);
        ok = ok && WaitFor(ui, [&] { return watcher.WatchedFolders().empty() && KernelWatches() == 0; });
        const double end = MsSince(ending);
        fs::remove(copy);
        std::printf("%3d  %9.1f  %7zu (%7zu)  %9ld / %9ld  %15.2f  %6.1f  %7ld / %7ld\n", run + 1, setUp,
                    watches, kernel, watchedKiB, watchedHeapKiB, latency, end, ResidentKiB() - baseKiB,
                    HeapKiB() - baseHeapKiB);
        setUps.push_back(setUp);
        latencies.push_back(latency);
        ends.push_back(end);
    }

    // What a watch for the program's whole life would cost besides its watches: the records of files that
    // other programs write in the tree. One file written into each of the first kNotes folders during a
    // drag; the marker written last is reported once every record before it was read.
    constexpr std::size_t kNotes = 5000;
    double notesCpuMs = 0;
    if (ok) {
        watcher.DragBegan();
        ok = WaitFor(ui, [&] { return watcher.IsTreeWatched(); });
        const std::vector<std::string> watched = watcher.WatchedFolders();
        const double before = CpuMs(watcherThread);
        for (std::size_t i = 0; i < kNotes && i < watched.size(); ++i) {
            std::ofstream(watched[i] + "/note.txt") << "written by another program";
        }
        window.reported = false;
        std::ofstream(copy, std::ios::binary) << "0123456789abcdef0123456789abcdef\n17";
        ok = ok && WaitFor(ui, [&] { return window.reported; });
        notesCpuMs = CpuMs(watcherThread) - before;
        watcher.DragEnded(false);
    }
    watcher.Stop();
    SetTraceSink(nullptr);
    fs::remove_all(g_root);
    if (!ok) {
        std::fprintf(stderr, "a run did not finish\n");
        return 1;
    }
    std::printf("median: set-up %.1f ms, copy to report %.2f ms, end %.1f ms\n", Median(setUps),
                Median(latencies), Median(ends));
    std::printf("%zu files written by others in the watched tree: %.0f ms of the watcher thread's CPU\n",
                kNotes, notesCpuMs);
    return 0;
}
