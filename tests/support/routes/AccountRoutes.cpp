/*
 * Registers the account paths of the fake service as POST routes, each passing the application-id
 * check before it reaches a FakeAccounts model shared by all of them. Each route reads named pairs
 * from the request, hands them to one model method and returns that method's ScriptedReply
 * unchanged. The demo helper builds a model with one account, installs these routes plus an avatar
 * route for that account's icon path, and returns the model so a test can inspect or change it
 * while the service runs.
 */
#include "tests/support/routes/AccountRoutes.h"

#include <cstdlib>

#include "tests/support/FakeCloudService.h"
#include "tests/support/routes/AvatarRoutes.h"

namespace {

using AccountHandler = std::function<ScriptedReply(FakeAccounts&, const RecordedRequest&)>;

// Adds a POST route that checks the application id first.
void AddRoute(FakeCloudService& service, const std::shared_ptr<FakeAccounts>& accounts, const char* path,
              AccountHandler handler) {
    // The lambda captures the shared_ptr by value, so the model lives as long as the service keeps
    // the route, even after the caller drops its pointer. The application id is read once, when
    // the route is registered, not on each request.
    service.SetRoute(
        "POST", path,
        RequireAppId(service.Options().appId, [accounts, handler](const RecordedRequest& request) {
            // The model is dereferenced on each request and the handler gets only a reference,
            // never ownership.
            return handler(*accounts, request);
        }));
}

}  // namespace

void AddAccountRoutes(FakeCloudService& service, std::shared_ptr<FakeAccounts> accounts) {
    AddRoute(service, accounts, "/loginServer/login",
             [](FakeAccounts& model, const RecordedRequest& request) {
                 return model.SignInByPassport(request.Pair("passport"), request.Pair("password"));
             });
    AddRoute(service, accounts, "/token/login", [](FakeAccounts& model, const RecordedRequest& request) {
        return model.SignInByToken(request.Pair("user_id"), request.Pair("token"));
    });
    AddRoute(service, accounts, "/token/refresh", [](FakeAccounts& model, const RecordedRequest& request) {
        return model.Refresh(request.Pair("access_token"), request.Pair("refresh_token"),
                             request.Pair("open_id"), request.Pair("user_id"));
    });
    AddRoute(service, accounts, "/loginServer/logout",
             [](FakeAccounts& model, const RecordedRequest& request) {
                 return model.SignOut(request.Pair("token"), request.Pair("user_id"));
             });
    AddRoute(service, accounts, "/loginServer/getMobileAuthCode",
             [](FakeAccounts& model, const RecordedRequest& request) {
                 return model.SendVerificationCode(request.Pair("temp_token"), request.Pair("phone"),
                                                   request.Pair("type"));
             });
    // Bind and phone validation share one handler and differ only in the kind number given to
    // ConfirmPhone: 3 for "/loginServer/bind" and 5 for "/loginServer/validatePhone".
    for (const auto& [path, kind] : {std::pair<const char*, int>{"/loginServer/bind", 3},
                                     std::pair<const char*, int>{"/loginServer/validatePhone", 5}}) {
        // The kind is copied into its own init-capture, so each route keeps its own value after
        // the loop has ended.
        AddRoute(service, accounts, path, [kind = kind](FakeAccounts& model, const RecordedRequest& request) {
            return model.ConfirmPhone(kind, request.Pair("temp_token"), request.Pair("phone"),
                                      request.Pair("captcha"));
        });
    }
    AddRoute(service, accounts, "/loginServer/agreement",
             [](FakeAccounts& model, const RecordedRequest& request) {
                 return model.Agree(request.Pair("temp_token"));
             });
    AddRoute(service, accounts, "/user/get", [](FakeAccounts& model, const RecordedRequest& request) {
        // The base address is built from the request's Host header, so addresses in the reply name
        // whatever host and port the client actually used.
        return model.UserInformation(request.Pair("access_token"), request.Pair("open_id"),
                                     request.Pair("user_id"), "https://" + request.Header("Host"));
    });
    AddRoute(service, accounts, "/user/activity/list",
             [](FakeAccounts& model, const RecordedRequest& request) {
                 return model.Activities(request.Pair("access_token"), request.Pair("open_id"),
                                         request.Pair("user_id"));
             });
    AddRoute(service, accounts, "/user/invite/url", [](FakeAccounts& model, const RecordedRequest& request) {
        return model.InviteAddress(request.Pair("access_token"), request.Pair("open_id"),
                                   request.Pair("user_id"));
    });
}

// The returned pointer is the same model that every registered route holds, so changes a test
// makes to it show up in later replies.
std::shared_ptr<FakeAccounts> AddDemoAccountRoutes(FakeCloudService& service, const std::string& rootDirId) {
    auto accounts = std::make_shared<FakeAccounts>();
    FakeAccount demo;
    demo.passport = "demo";
    demo.password = "demo123456";
    demo.userId = 10001;
    demo.userToken = "demo-user-token";
    demo.nickName = "Demo";
    // 10 × 1024 × 1024 × 1024 = 10737418240 bytes; the 10LL makes the product long long, so it
    // does not overflow int.
    demo.quota = 10LL * 1024 * 1024 * 1024;
    demo.maxUploadKiB = 4194304;
    demo.rootDirId = rootDirId;
    demo.iconPath = "/avatar/demo.bmp";
    demo.firstTask = true;
    demo.activities = {{"upload", 1}, {"share", 0}, {"weblogin", 1}, {"invite", 1}, {"score", 2}};
    demo.invitePath = "/invite/demo";
    accounts->AddAccount(demo);
    AddAccountRoutes(service, accounts);
    // The avatar is a 32×32 BMP of one colour, served by GET at the same path stored in the
    // account's iconPath.
    AddAvatarRoute(service, demo.iconPath, MakeBitmapFile(32, 32, 0x3366CC));
    return accounts;
}
