// Sign-in by pass-port and by user token, sign-out and token refresh.
#include <cstdint>
#include <functional>

#include "Modules/CloudAPIModule.h"
#include "Modules/ServiceCall.h"
#include "Modules/SessionGrant.h"
#include "Modules/SignedBody.h"
#include "common/Md5.h"

namespace {

constexpr char kTextNoLoginInfo[] = "未获取到登陆信息";
constexpr char kTextLoginFailed[] = "登陆失败";
constexpr char kTextWrongAccount[] = "帐号或密码错误";
constexpr char kTextLogoutFailed[] = "注销失败";
constexpr char kTextRefreshFailed[] = "Token刷新失败";
constexpr char kCodeWrongAccount[] = "20001";
constexpr char kCodeRefreshRefused[] = "20003";

// What a refused sign-in keeps from the reply's "data" for the held-back steps (phone, agreement).
enum class RefusalKeeps { kTempTokenAndPhone, kTempTokenOnly };

// The sign-in texts differ from the uniform set only in the text used when the reply carries no
// message.
ReplyTexts SignInTexts() {
    ReplyTexts texts = ReplyTexts::Uniform(kTextNoLoginInfo, kTextNetworkFailure);
    texts.noMessage = kTextLoginFailed;
    return texts;
}

// A refused sign-in: the service's code, its own text for a wrong account, and the temporary token (and
// phone) that the phone binding, phone check and agreement continue with.
void ReadRefusal(const CServiceCall& call, RefusalKeeps keeps, stLoginResp& response) {
    // Without a code in the reply, the response keeps whatever the call already set.
    if (!call.HasCode()) {
        return;
    }
    response.code = call.CodeNumber();
    const bool wrongAccount = call.CodeText() == kCodeWrongAccount;
    if (wrongAccount) {
        response.message = kTextWrongAccount;
    }
    // After a wrong account, a token sign-in keeps nothing from data, while a pass-port sign-in
    // still keeps its temporary token and phone.
    if (!call.Root().Has("data") || (wrongAccount && keeps == RefusalKeeps::kTempTokenOnly)) {
        return;
    }
    const ReplyValue data = call.Data();
    std::string text;
    // A member that does not read as text leaves the earlier value; for the token, that is the
    // empty one RunSignIn set.
    if (data.Member("temp_token").ReadText(text)) {
        response.tempToken = text;
    }
    if (keeps == RefusalKeeps::kTempTokenAndPhone && data.Member("phone").ReadText(text)) {
        response.phone = text;
    }
}

using BodyBuilder = std::function<std::string(const ServiceSettings&)>;

bool RunSignIn(const char* logName, const char* path, const BodyBuilder& body, RefusalKeeps keeps,
               stLoginResp& response) {
    // Cleared first so that a temporary token from an earlier refused attempt cannot pass for this
    // attempt's.
    response.tempToken.clear();
    CServiceCall call(logName, &response.message, SignInTexts());
    call.Log("START");
    const auto settings = call.Settings();
    // The body is built only after the settings load, since both builders read them.
    if (!settings || !call.Send(path, body(*settings)) || !call.ParseRoot()) {
        return false;
    }
    if (!call.CheckMessage()) {
        // Only a refusal is mined for the code and tokens; other message failures return with
        // nothing read.
        if (call.Refused()) {
            ReadRefusal(call, keeps, response);
        }
        return false;
    }
    return FinishWithSessionGrant(call, response);
}

}  // namespace

bool CCloudAPIModule::Login(stLoginByPassPortReq request, stLoginResp& response) {
    // Only the password's MD5 text is passed into the signed body.
    const auto body = [&request](const ServiceSettings& settings) {
        return SignedServiceBody(
                   settings, {{"passport", request.passport}, {"password", GetMD5String(request.password)}})
            .body;
    };
    return RunSignIn("LoginByAccount", "/loginServer/login", body, RefusalKeeps::kTempTokenAndPhone,
                     response);
}

bool CCloudAPIModule::Login(stLoginByUCTokenReq request, stLoginResp& response) {
    const auto body = [&request](const ServiceSettings& settings) {
        FormBody form;
        form.Plain("app_id", settings.appId)
            .Text("platform", GetPlatformString())
            .Number("user_id", static_cast<std::uint32_t>(request.ucUserId))
            .Text("token", request.ucToken);
        return form.Str();
    };
    return RunSignIn("LoginByToken", "/token/login", body, RefusalKeeps::kTempTokenOnly, response);
}

bool CCloudAPIModule::Logout(stLogoutReq request, stLogoutResp& response) {
    CServiceCall call("Logout", &response.message, ReplyTexts::Uniform(kTextLogoutFailed));
    call.Log("START");
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const SignedRequest body = SignedServiceBody(
        *settings, {{"token", request.logoutAccessToken},
                    {"user_id", std::to_string(static_cast<std::uint32_t>(request.logoutUserId))}});
    if (!call.Run("/loginServer/logout", body.body, DataShape::kNone)) {
        return false;
    }
    call.Succeed("End Success");
    return true;
}

bool CCloudAPIModule::RefreshToken(stRefreshTokenReq request, stRefreshResp& response) {
    CServiceCall call("RefreshToken", &response.message, ReplyTexts::Uniform(kTextRefreshFailed));
    call.Log("START");
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    FormBody body;
    body.Plain("app_id", settings->appId)
        .Text("platform", GetPlatformString())
        .Text("access_token", request.currentAccessToken)
        .Text("refresh_token", request.refreshToken)
        .Text("open_id", request.currentOpenId)
        .Number("user_id", request.currentUserId);
    if (!call.Send("/token/refresh", body.Str()) || !call.ParseRoot()) {
        return false;
    }
    // The service refuses a refresh token that is no longer valid with this code, whatever "message" says.
    std::string code;
    // The message becomes the code text itself, 20003, which sets this refusal apart from the
    // failure texts; SuppressEnd skips the call's end line.
    if (call.Root().Member("code").ReadText(code) && code == kCodeRefreshRefused) {
        response.message = kCodeRefreshRefused;
        call.SuppressEnd();
        return false;
    }
    if (!call.CheckMessage() || !call.CheckData(DataShape::kObject)) {
        return false;
    }
    // A fresh record takes the reply. Its five fields are copied only after every member reads
    // well, and the response's other fields stay untouched.
    stRefreshResp read;
    ReplyFields fields(call.Data());
    fields.Text("open_id", read.refreshedOpenId)
        .Int32("exprie_time", read.expireTime)
        .Text("access_token", read.accessToken)
        .Text("refresh_token", read.refreshToken)
        .Int32("user_id", read.userId);
    if (!fields.Ok()) {
        return call.FailBadMember(fields.BadKey());
    }
    response.refreshedOpenId = read.refreshedOpenId;
    response.expireTime = read.expireTime;
    response.accessToken = read.accessToken;
    response.refreshToken = read.refreshToken;
    response.userId = read.userId;
    call.Succeed();
    return true;
}
