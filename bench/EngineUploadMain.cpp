// Upload of a 256 MiB file in 1 MiB chunks through the transfer engine to the fake service's chunk route,
// against curl posting the same chunks with the same headers (one curl process, one chunk per transfer).
// Five runs each, alternating; prints the medians and the ratio of throughputs.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/TotalTaskManager.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/routes/UploadChunkRoutes.h"

namespace {

constexpr std::uint64_t kChunk = 1048576;
constexpr int kRuns = 5;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string CurlConfig(const std::string& folder, const std::string& url, const std::string& caFile,
                       std::uint64_t size) {
    const std::string path = folder + "/curl.cfg";
    std::ofstream config(path);
    for (std::uint64_t offset = 0; offset < size; offset += kChunk) {
        const std::uint64_t length = std::min(kChunk, size - offset);
        config << "url = \"" << url << "\"\ncacert = \"" << caFile << "\"\nsilent\noutput = \"/dev/null\"\n"
               << "header = \"appId:cloud_api\"\nheader = \"serialNumber:SN-C\"\nheader = \"token:T\"\n"
               << "header = \"userId:1\"\nheader = \"offset:" << offset << "\"\nheader = \"len:" << length
               << "\"\nheader = \"Content-Type:application/octet-stream\"\n"
               << "data-binary = \"@" << folder << "/chunk" << offset / kChunk << "\"\n";
        if (offset + kChunk < size) {
            config << "next\n";
        }
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t size = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256) * kChunk;
    testsupport::TempFolder folder;
    FakeCloudService service;
    std::string error;
    if (!service.Start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    FakeChunkUploadRoutes uploads(service);
    const std::string ini = folder / "service.ini";
    service.WriteServiceIni(ini);
    setenv("ORVANE_SERVICE_CONFIG", ini.c_str(), 1);

    std::string content(size, '\0');
    for (std::uint64_t index = 0; index < size; ++index) {
        content[index] = static_cast<char>((index * 2654435761u) >> 13);
    }
    folder.WriteFile("upload.bin", content);
    for (std::uint64_t offset = 0; offset < size; offset += kChunk) {
        folder.WriteFile("chunk" + std::to_string(offset / kChunk), content.substr(offset, kChunk));
    }
    const std::string url = service.BaseUrl() + kFakeChunkUploadPath;
    const std::string config = CurlConfig(folder.Path(), url, service.Certificates().caFile, size);

    TotalTaskManager manager;
    std::vector<double> engineTimes, curlTimes;
    for (int run = 0; run < kRuns; ++run) {
        uploads.ExpectUpload("SN-E", "T", size);
        auto start = std::chrono::steady_clock::now();
        std::string address = url, body = "b", dir = folder.Path() + "/", name = "upload.bin";
        std::uint32_t id =
            manager.AddUploadtask(address, body, dir, name, "T", "1", "cloud_api", "SN-E", size);
        for (;;) {
            std::uint32_t code = 0;
            std::string text;
            _TASKDOWNLOADSTATE state = manager.GetTaskState(id, code, text);
            if (state == TDS_PRESUCCESS) {
                break;
            }
            if (state != TDS_WAITING && state != TDS_RUNNING) {
                std::fprintf(stderr, "upload ended in state %d, error %u\n", static_cast<int>(state), code);
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engineTimes.push_back(Seconds(start));
        if (uploads.Received("SN-E") != content) {
            std::fprintf(stderr, "engine upload differs\n");
            return 1;
        }

        uploads.ExpectUpload("SN-C", "T", size);
        start = std::chrono::steady_clock::now();
        const std::string command = "curl -K '" + config + "'";
        if (std::system(command.c_str()) != 0 || uploads.Received("SN-C") != content) {
            std::fprintf(stderr, "curl upload failed\n");
            return 1;
        }
        curlTimes.push_back(Seconds(start));
    }
    const double mib = static_cast<double>(size) / kChunk;
    const double engine = Median(engineTimes), curl = Median(curlTimes);
    std::printf("upload of %.0f MiB in 1 MiB chunks, %d runs each, medians\n", mib, kRuns);
    std::printf("curl (same chunks and headers): %.3f s  %.0f MiB/s\n", curl, mib / curl);
    std::printf("engine:                         %.3f s  %.0f MiB/s\n", engine, mib / engine);
    std::printf("throughput ratio engine / curl: %.2f\n", curl / engine);
    return 0;
}
