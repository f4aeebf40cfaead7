// Downloads the given addresses through the transfer engine, all at once, and prints the seconds taken.
// Usage: bench_engine_download <folder> <url> <size> [<url> <size> ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/TotalTaskManager.h"

int main(int argc, char** argv) {
    // With argc at least 4, there is a folder and at least one pair. An even argc - 2 means every
    // address has a size.
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: %s <folder> <url> <size> [<url> <size> ...]\n", argv[0]);
        return 2;
    }
    TotalTaskManager manager;
    std::vector<std::uint32_t> ids;
    const auto start = std::chrono::steady_clock::now();
    for (int index = 2; index + 1 < argc; index += 2) {
        // The name comes from index / 2: index 2 gives download1, and index 4 gives download2.
        std::string url = argv[index], tag, dir = std::string(argv[1]) + "/",
                    name = "download" + std::to_string(index / 2);
        // The size is parsed with strtoull, so text that is not a number reads as 0.
        ids.push_back(manager.AddDLtask(url, tag, dir, name, std::strtoull(argv[index + 1], nullptr, 10),
                                        false, false));
    }
    // All tasks are added before polling starts, so they transfer together. Polling them in order
    // every 2 ms ends when the last one completes.
    for (std::uint32_t id : ids) {
        for (;;) {
            std::uint32_t error = 0;
            std::string text;
            _TASKDOWNLOADSTATE state = manager.GetTaskState(id, error, text);
            if (state == TDS_COMPLETED) {
                break;
            }
            // Any state other than waiting, running or completed counts as failure and ends with
            // status 1.
            if (state != TDS_WAITING && state != TDS_RUNNING) {
                std::fprintf(stderr, "task %u ended in state %d\n", id, static_cast<int>(state));
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::printf("%.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
