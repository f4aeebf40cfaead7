// Uploads one file through the transfer engine in 1 MiB chunks and prints the seconds taken; the
// benchmark script bench/engine-upload-vs-curl times it as a whole process against curl.
// Usage: bench_engine_upload <url> <folder> <name> <size>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/TotalTaskManager.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <url> <folder> <name> <size>\n", argv[0]);
        return 2;
    }
    TotalTaskManager manager;
    const auto start = std::chrono::steady_clock::now();
    std::string url = argv[1], body = "bench", dir = std::string(argv[2]) + "/", name = argv[3];
    const std::uint32_t id = manager.AddUploadtask(url, body, dir, name, "T", "1", "cloud_api", "SN-B",
                                                   std::strtoull(argv[4], nullptr, 10));
    for (;;) {
        std::uint32_t error = 0;
        std::string text;
        const _TASKDOWNLOADSTATE state = manager.GetTaskState(id, error, text);
        if (state == TDS_PRESUCCESS) {
            break;
        }
        if (state != TDS_WAITING && state != TDS_RUNNING) {
            std::fprintf(stderr, "upload ended in state %d, error %u: %s\n", static_cast<int>(state), error,
                         text.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("%.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
