// The calls that finish a sign-in that the service held back: verification code by SMS, phone binding or
// validation with that code, and acceptance of the agreement. All three are signed.
#include "Modules/CloudAPIModule.h"
#include "Modules/ServiceCall.h"
#include "Modules/SessionGrant.h"
#include "Modules/SignedBody.h"

namespace {

constexpr char kTextNoCodeInfo[] = "未获手机验证码信息";
constexpr char kTextCodeFailed[] = "获取验证码失败";
constexpr char kTextNoBindInfo[] = "未获取到绑定手机结果信息";
constexpr char kTextBindFailed[] = "绑定失败";
constexpr char kTextBindRefused[] = "绑定手机失败";
constexpr char kTextNoAgreementInfo[] = "未获取到网盘协议验证信息";
constexpr char kTextAgreementFailed[] = "获取网盘注册协议失败";
constexpr char kCodeCodeRefused[] = "10200";
constexpr char kCodeRefused[] = "20001";
constexpr int kKindBind = 3;
constexpr int kKindValidate = 5;

// Texts of a call: one for an unreadable reply, one for a reply without "message"; "data" of the wrong
// shape leaves the message as it is.
ReplyTexts HeldBackTexts(const char* unreadable, const char* noMessage) {
    ReplyTexts texts = ReplyTexts::Uniform(unreadable, kTextNetworkFailure);
    texts.noMessage = noMessage;
    return texts;
}

// The service's own text stays, except for the code that the call shows a text of its own for.
void ReplaceRefusalText(const CServiceCall& call, const char* code, const char* text, std::string& message) {
    if (call.Refused() && call.HasCode() && call.CodeText() == code) {
        message = text;
    }
}

// Checks of a phone or agreement reply from "message" on, and the session it grants.
bool FinishHeldBackCall(CServiceCall& call, const char* refusedText, stBindOrCheckPhoneResp& response) {
    if (!call.CheckMessage()) {
        if (call.Refused() && call.HasCode()) {
            response.code = call.CodeNumber();
        }
        ReplaceRefusalText(call, kCodeRefused, refusedText, response.message);
        return false;
    }
    return FinishWithSessionGrant(call, response);
}

const char* PhonePath(int kind) {
    if (kind == kKindBind)
        return "/loginServer/bind";
    if (kind == kKindValidate)
        return "/loginServer/validatePhone";
    return nullptr;
}

}  // namespace

bool CCloudAPIModule::GetIdenCode(stGetIdeCodeReq request, stGetIdeCodeResp& response) {
    CServiceCall call("GetIdenCode", &response.message, HeldBackTexts(kTextNoCodeInfo, kTextCodeFailed));
    call.Log("START");
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const SignedRequest body = SignedServiceBody(*settings, {{"phone", request.phone},
                                                             {"temp_token", request.tempToken},
                                                             {"type", std::to_string(request.codeType)}});
    if (!call.Run("/loginServer/getMobileAuthCode", body.body, DataShape::kNone)) {
        ReplaceRefusalText(call, kCodeCodeRefused, kTextCodeFailed, response.message);
        return false;
    }
    call.Succeed();
    return true;
}

bool CCloudAPIModule::BindOrCheckPhoneNumber(stBindOrCheckPhoneReq request,
                                             stBindOrCheckPhoneResp& response) {
    response.success = 0;
    CServiceCall call("BindPhoneNumber", &response.message, HeldBackTexts(kTextNoBindInfo, kTextBindFailed));
    call.Log("START");
    const char* path = PhonePath(request.kind);
    if (path == nullptr) {
        // No request for another kind: an empty reply, which no reader can parse.
        call.SetMessage(kTextNoBindInfo);
        call.Log("Root Cann't Parse");
        call.Log("End");
        return false;
    }
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const SignedRequest body = SignedServiceBody(
        *settings,
        {{"captcha", request.verificationCode}, {"phone", request.phone}, {"temp_token", request.tempToken}});
    if (!call.Send(path, body.body) || !call.ParseRoot() ||
        !FinishHeldBackCall(call, kTextBindRefused, response)) {
        return false;
    }
    response.success = 1;
    return true;
}

bool CCloudAPIModule::AgreeRegisterProto(stAgreeProtoReq request, stBindOrCheckPhoneResp& response) {
    CServiceCall call("AgreeRegisterProto", &response.message,
                      HeldBackTexts(kTextNoAgreementInfo, kTextAgreementFailed));
    call.Log("START");
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const SignedRequest body = SignedServiceBody(*settings, {{"temp_token", request.tempToken}});
    return call.Send("/loginServer/agreement", body.body) && call.ParseRoot() &&
           FinishHeldBackCall(call, kTextAgreementFailed, response);
}
