#pragma once
// Game configurations of the fake service: "/gamecfg/list" answers every entry in the order they were
// added ("data" is the array), "/gamecfg/delete" removes the entry named by "file_name". Safe to use from
// the service's threads and a test at once.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FakeCloudService;

struct FakeGameConfig {
    std::string fileName;
    std::int64_t updateTimeMs = 0;  // milliseconds since 1970, as the service sends them
    std::string fileSid;
    std::int64_t fileSize = 0;
    std::string iconUrl;
};

class FakeGameConfigs {
public:
    void Add(FakeGameConfig config);
    bool Delete(const std::string& fileName);
    std::vector<FakeGameConfig> All() const;

private:
    mutable std::mutex m_mutex;
    std::vector<FakeGameConfig> m_configs;
};

void AddGameConfigRoutes(FakeCloudService& service, std::shared_ptr<FakeGameConfigs> configs);
