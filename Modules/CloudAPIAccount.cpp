// Profile and quota, activity flags and invite address of the signed-in account.
#include <chrono>
#include <cmath>
#include <cstdint>

#include "Modules/CloudAPIModule.h"
#include "Modules/ServiceCall.h"

namespace {

constexpr char kTextNoUserInfo[] = "未获取到用户信息";
constexpr char kTextNoActivityInfo[] = "未获取到用户活动信息";
constexpr std::int64_t kBytesPerKiB = 1024;

// "privilege"."maxUploadFileSize" is in KiB; the field holds bytes.
bool ReadMaxUploadBytes(ReplyValue data, std::int64_t& bytes) {
    // An absent privilege is allowed here; a present one that is not an object fails the whole
    // profile read.
    const ReplyValue privilege = data.Member("privilege");
    if (privilege.IsPresent() && !privilege.IsObject()) {
        return false;
    }
    double kib = 0;
    if (!privilege.Member("maxUploadFileSize").ReadDouble(kib) || kib < 0) {
        return false;  // a size: negative is no size
    }
    // Example: 2048.5 KiB gives trunc(2097664) = 2097664 bytes, and 0.3 KiB gives trunc(307.2) =
    // 307 bytes.
    const double product = std::trunc(kib * kBytesPerKiB);
    // 2^63 is the first double beyond the 64-bit range.
    if (!std::isfinite(product) || product < -9223372036854775808.0 || product >= 9223372036854775808.0) {
        return false;
    }
    bytes = static_cast<std::int64_t>(product);
    return true;
}

// The display name: "nickName", else "mobile", else "userPassport".
bool ReadNickName(ReplyValue data, std::string& nickName, std::string& badKey) {
    // Keys are tried in order, and the loop stops at the first non-empty text. A later key is read
    // only when every earlier one was empty, so a mistyped mobile fails only for a user without a
    // nick name. If all three are empty, the name stays empty and the read still succeeds.
    for (const char* key : {"nickName", "mobile", "userPassport"}) {
        if (!data.Member(key).ReadText(nickName)) {
            badKey = key;
            return false;
        }
        if (!nickName.empty()) {
            break;
        }
    }
    return true;
}

bool ReadUserInfo(ReplyValue data, stUserInfoResp& read, std::string& badKey) {
    ReplyFields fields(data);
    // These three are checked before privilege, so a bad quota is reported under its own key
    // rather than as privilege.
    fields.Text("rootDirId", read.rootDirId)
        .Size("userQuota", read.quota)
        .Size("userQuotaUsed", read.quotaUsed);
    if (!fields.Ok()) {
        badKey = fields.BadKey();
        return false;
    }
    if (!ReadMaxUploadBytes(data, read.maxUploadFileSize)) {
        badKey = "privilege";
        return false;
    }
    // The two flags have no check of their own; a bad one surfaces only at the last Ok(), and only
    // if the nick name read succeeds first.
    fields.Flag("isFirstLogin", read.firstLogin).Flag("isFirstTask", read.firstTask);
    if (!ReadNickName(data, read.nickName, badKey)) {
        return false;
    }
    fields.Text("icon", read.avatarUrl).Flag("realNameAuth", read.realNameAuth);
    if (!fields.Ok()) {
        badKey = fields.BadKey();
        return false;
    }
    return true;
}

// The flag of an activity code; null for codes that name none of the five.
unsigned char* ActivityFlag(stGetUserActResp& flags, const std::string& code) {
    // Codes are compared exactly, so any variant in case or spelling maps to no flag.
    if (code == "upload")
        return &flags.upload;
    if (code == "share")
        return &flags.share;
    if (code == "weblogin")
        return &flags.webLogin;
    if (code == "invite")
        return &flags.invite;
    if (code == "score")
        return &flags.score;
    return nullptr;
}

// An activity is open unless its status is 0 or 2; the last element that names it decides.
bool ReadActivities(ReplyValue list, stGetUserActResp& flags, std::string& badKey) {
    for (unsigned i = 0; i < list.Size(); ++i) {
        std::string code;
        int status = 0;
        ReplyFields fields(list.At(i));
        fields.Text("code", code).Int32("status", status);
        if (!fields.Ok()) {
            badKey = fields.BadKey();
            return false;
        }
        // Example: a status of 1 or 3 sets the flag to 1, and 0 or 2 sets it to 0. An unknown code
        // is skipped, but its members must still read well.
        if (unsigned char* flag = ActivityFlag(flags, code)) {
            *flag = status != 0 && status != 2 ? 1 : 0;
        }
    }
    return true;
}

}  // namespace

bool CCloudAPIModule::GetUserInfo(stGetUserInfoReq request, stUserInfoResp& response) {
    const auto started = std::chrono::steady_clock::now();
    CServiceCall call("GetUserInfo", &response.message, ReplyTexts::Uniform(kTextNoUserInfo));
    call.Log("START");
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const FormBody body = Prefix(*settings, request.infoAccessToken, request.infoOpenId, request.infoUserId);
    if (!call.Send("/user/get", body.Str()) || !call.ParseRoot()) {
        return false;
    }
    // This changes only the event name logged at the end; the checks below still run.
    if (!call.Root().Has("message")) {
        call.SetEndEvent("end failed");
    }
    if (!call.CheckMessage() || !call.CheckData(DataShape::kObject)) {
        return false;
    }
    // Reading into a copy leaves the caller's record untouched when any member fails, and fields
    // that are not read keep their earlier values.
    stUserInfoResp read = response;  // every field of the profile is read into the copy
    std::string badKey;
    if (!ReadUserInfo(call.Data(), read, badKey)) {
        return call.FailBadMember(badKey);
    }
    response = read;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    call.Succeed("End with success,timeuse:" + std::to_string(seconds));
    return true;
}

bool CCloudAPIModule::GetUserActivityState(stGetUserActReq* request, stGetUserActResp* response) {
    CServiceCall call("GetUserActivityState", &response->message, ReplyTexts::Uniform(kTextNoActivityInfo),
                      CallLogStyle{"Root Cann't Parse", true});
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const FormBody body = Prefix(*settings, request->accessToken, request->openId, request->activityUserId);
    if (!call.Run("/user/activity/list", body.Str(), DataShape::kArray)) {
        return false;
    }
    // The flags go into a copy that replaces the response only when every element reads well;
    // activities missing from the list keep the caller's values.
    stGetUserActResp flags = *response;
    std::string badKey;
    if (!ReadActivities(call.Data(), flags, badKey)) {
        return call.FailBadMember(badKey);
    }
    *response = flags;
    call.Succeed();
    return true;
}

bool CCloudAPIModule::GetInviteUrl(stGetUserActReq* request, std::string& link) {
    CServiceCall call("GetInviteUrl", nullptr, ReplyTexts(), CallLogStyle{"Root Json Can't Parse!", true});
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const FormBody body = Prefix(*settings, request->accessToken, request->openId, request->activityUserId);
    if (!call.Run("/user/invite/url", body.Str(), DataShape::kObject)) {
        return false;
    }
    std::string url;
    if (!call.Data().Member("url").ReadText(url)) {
        return call.FailBadMember("url");
    }
    // The link is handed back even when it is empty, but an empty address still makes the call
    // fail without the success line.
    link = url;
    if (url.empty()) {
        return false;
    }
    call.Succeed("end with success.");
    return true;
}
