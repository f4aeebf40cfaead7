// The game-configuration calls: CCloudAPIModule::GetGameConfigList and CCloudAPIModule::DeleteGameConfig.
// Neither has a response record; the list window shows texts of its own.
#include <algorithm>
#include <string_view>
#include <vector>

#include "Modules/CloudAPIModule.h"
#include "Modules/GameConfigSort.h"
#include "Modules/ServiceCall.h"
#include "common/UrlEncode.h"

namespace {

constexpr char kGameConfigListPath[] = "/gamecfg/list";
constexpr char kGameConfigDeletePath[] = "/gamecfg/delete";
constexpr std::int64_t kMillisecondsPerSecond = 1000;

bool RefuseParam(CServiceCall& call) {
    call.Log("Invalid Param");
    call.Log("End");
    return false;
}

// Both calls begin with "START"; without a request they end at once.
bool Start(CServiceCall& call, const stBaseReq* request) {
    call.Log("START");
    return request != nullptr || RefuseParam(call);
}

// True when the encoded name holds every byte of the name. The fixed buffer leaves out what does not fit,
// and the shortened name could be another entry's. Every "%" of the encoding starts an escape of one byte.
bool EncodedWhole(const std::string& name, std::string_view encoded) {
    const auto escapes = static_cast<std::size_t>(std::count(encoded.begin(), encoded.end(), '%'));
    return encoded.size() - 2 * escapes == name.size();
}

// One entry of the list; false when a member has an unexpected type.
bool ReadGameConfig(ReplyValue element, _GameConfigInfo& entry, std::string& badKey) {
    if (!element.IsObject()) {
        badKey = "data";
        return false;
    }
    std::int64_t updateMilliseconds = 0;
    ReplyFields fields(element);
    fields.Text("fileName", entry.fileName)
        .Int64("updateTime", updateMilliseconds)
        .Text("fileSid", entry.fileSid)
        .Size("fileSize", entry.fileSize)
        .Text("icon_url", entry.iconUrl);
    badKey = fields.BadKey();
    entry.updateTime = updateMilliseconds / kMillisecondsPerSecond;  // truncated toward zero
    return fields.Ok();
}

}  // namespace

bool CCloudAPIModule::GetGameConfigList(stBaseReq* request, std::vector<_GameConfigInfo>& entries) {
    CServiceCall call("GetGameConfigList", nullptr, ReplyTexts::LoggedOnly());
    if (!Start(call, request)) {
        return false;
    }
    const auto settings = call.Settings();
    if (!settings || !call.Run(kGameConfigListPath, Prefix(*settings, *request).Str(), DataShape::kNone)) {
        return false;
    }
    const ReplyValue list = call.Data();
    if (!list.IsArray()) {
        call.Log("Data is Not Object");
        return false;
    }
    std::vector<_GameConfigInfo> read;
    for (unsigned index = 0; index < list.Size(); ++index) {
        _GameConfigInfo entry;
        std::string badKey;
        if (!ReadGameConfig(list.At(index), entry, badKey)) {
            return call.FailBadMember(badKey);
        }
        read.push_back(entry);
    }
    entries.insert(entries.end(), read.begin(), read.end());
    SortGameConfigs(entries, true);
    return true;
}

bool CCloudAPIModule::DeleteGameConfig(stBaseReq* request, std::string& fileName) {
    CServiceCall call("DeleteGameConfig", nullptr, ReplyTexts::LoggedOnly());
    if (!Start(call, request)) {
        return false;
    }
    char encoded[kUrlEncodeUtf8BufferSize];
    if (!UrlEncodeUtf8(fileName.c_str(), encoded) || !EncodedWhole(fileName, encoded)) {
        return RefuseParam(call);
    }
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    FormBody body = Prefix(*settings, *request);
    body.Plain("file_name", encoded);
    return call.Run(kGameConfigDeletePath, body.Str(), DataShape::kNone);
}
