/*
 * Keeps game configuration entries in a mutex-guarded list and serves them on two POST routes,
 * both behind the service's application-id check. Listing copies the entries under the lock and
 * turns each one into a JSON object; deleting removes an entry by file name.
 */
#include "tests/support/routes/GameConfigRoutes.h"

#include <algorithm>

#include "tests/support/FakeCloudService.h"
#include "tests/support/routes/ServiceReplies.h"

namespace {

Json::Value ConfigObject(const FakeGameConfig& config) {
    Json::Value object(Json::objectValue);
    object["fileName"] = config.fileName;
    // Times and sizes are sent as 64-bit JSON integers, so millisecond timestamps above 2³¹ keep
    // their value.
    object["updateTime"] = Json::Int64(config.updateTimeMs);
    object["fileSid"] = config.fileSid;
    object["fileSize"] = Json::Int64(config.fileSize);
    object["icon_url"] = config.iconUrl;
    return object;
}

}  // namespace

void FakeGameConfigs::Add(FakeGameConfig config) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_configs.push_back(std::move(config));
}

bool FakeGameConfigs::Delete(const std::string& fileName) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Only the first entry with the name is removed, so entries added twice under one name need
    // one delete each.
    const auto found = std::find_if(m_configs.begin(), m_configs.end(), [&](const FakeGameConfig& config) {
        return config.fileName == fileName;
    });
    if (found == m_configs.end()) {
        return false;
    }
    m_configs.erase(found);
    return true;
}

std::vector<FakeGameConfig> FakeGameConfigs::All() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Returns a copy, so callers iterate without holding the lock while other threads add or
    // delete.
    return m_configs;
}

void AddGameConfigRoutes(FakeCloudService& service, std::shared_ptr<FakeGameConfigs> configs) {
    const std::string appId = service.Options().appId;
    service.SetRoute("POST", "/gamecfg/list", RequireAppId(appId, [configs](const RecordedRequest&) {
                         Json::Value list(Json::arrayValue);
                         for (const FakeGameConfig& config : configs->All()) {
                             list.append(ConfigObject(config));
                         }
                         return ServiceSuccess(list);
                     }));
    service.SetRoute("POST", "/gamecfg/delete",
                     RequireAppId(appId, [configs](const RecordedRequest& request) {
                         if (!configs->Delete(request.Pair("file_name"))) {
                             return ServiceRefusal("配置文件不存在", "40004");
                         }
                         // A successful delete carries an empty object as "data", not null.
                         return ServiceSuccess(Json::Value(Json::objectValue));
                     }));
}
