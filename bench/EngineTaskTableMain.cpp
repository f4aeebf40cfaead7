// 10,000 waiting tasks: the memory each costs and the cost of one poll of every task with
// GetTaskState and GetTaskSizeInfo (what the task window does once a second).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/TotalTaskManager.h"

namespace {

// An odd count puts the median at sweeps.size() / 2: with 101 sweeps, that is element 50.
constexpr int kTasks = 10000;
constexpr int kSweeps = 101;

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second field of statm is the resident page count, which is multiplied by the page size.
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A socket that takes connections into its backlog and never answers: downloads to it keep their
// worker busy, so the tasks added after them stay waiting.
int SilentListener(int& port) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The address is zero-initialised, so the port is 0 and the kernel picks a free one, which
    // getsockname reads back. A failure of these calls is not checked.
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, 16);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

}  // namespace

int main() {
    int port = 0;
    int listener = SilentListener(port);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/file";
    char folderTemplate[] = "/tmp/orvane-bench-tasks-XXXXXX";
    const std::string folder = std::string(mkdtemp(folderTemplate)) + "/";
    TotalTaskManager manager;
    std::vector<std::uint32_t> blocking;
    // The five downloads to the silent listener occupy the transfers. The 500 ms pause lets them
    // start before the memory baseline, so that baseline excludes their cost.
    for (int index = 0; index < 5; ++index) {
        std::string url = base, tag, dir = folder, name = "blocking" + std::to_string(index);
        blocking.push_back(manager.AddDLtask(url, tag, dir, name, 1 << 20, false, false));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long before = ResidentBytes();
    std::vector<std::uint32_t> ids;
    for (int index = 0; index < kTasks; ++index) {
        // Each task gets its own address and tag through the index.
        std::string url = base + std::to_string(index), tag = "parent_id=1&name=file" + std::to_string(index);
        std::string dir = folder, name = "file" + std::to_string(index) + ".bin";
        ids.push_back(manager.AddDLtask(url, tag, dir, name, 1 << 20, false, false));
    }
    const long after = ResidentBytes();

    std::vector<double> sweeps;
    // Each sweep times one poll of all 10,000 tasks, as the task window would do once a second.
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        const auto start = std::chrono::steady_clock::now();
        for (std::uint32_t id : ids) {
            std::uint32_t error = 0;
            std::string text;
            std::uint64_t total = 0, completed = 0, previous = 0;
            manager.GetTaskState(id, error, text);
            manager.GetTaskSizeInfo(id, total, completed, previous);
        }
        sweeps.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(sweeps.begin(), sweeps.end());
    const double median = sweeps[sweeps.size() / 2];
    std::printf("waiting tasks: %d\n", kTasks);
    // Memory per task is the growth in resident bytes divided by kTasks. For example, 20,480,000
    // bytes of growth gives 2048 bytes per task.
    std::printf("memory per task: %.0f bytes (resident %.1f MiB -> %.1f MiB)\n",
                static_cast<double>(after - before) / kTasks, before / 1048576.0, after / 1048576.0);
    // At one poll per second, the fraction of a core is the median seconds times 100 in percent. A
    // 0.005 s sweep prints 5.000 ms and 0.50%.
    std::printf(
        "one poll of every task (GetTaskState + GetTaskSizeInfo), median of %d: %.3f ms = %.2f%% of one "
        "core at one poll per second\n",
        kSweeps, median * 1000, median * 100);
    // Waiting tasks are cancelled first, then the blocking ones. Closing the listener ends their
    // connections, and the 1.5 s pause lets the transfers finish before their files are removed.
    for (std::uint32_t id : ids) {
        manager.CancelTask(id);
    }
    for (std::uint32_t id : blocking) {
        manager.CancelTask(id);
    }
    close(listener);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the blocked transfers end
    for (int index = 0; index < 5; ++index) {
        // Only the blocking downloads' .tmp files are removed, and rmdir removes the folder only
        // when it is empty.
        unlink((folder + "blocking" + std::to_string(index) + ".tmp").c_str());
    }
    rmdir(folder.c_str());
    return 0;
}
