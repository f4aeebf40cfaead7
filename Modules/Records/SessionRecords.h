#pragma once
// Records of the calls that windows and the user session make directly: sign-in, token, account, phone,
// agreement, share list, thumbnail address and game configurations. "Copied" fields are filled by the
// caller from the session just before the call.
#include <cstdint>
#include <string>

#include "Modules/Records/BaseRecords.h"

// A window handle number of the toolkit's window registry (the reply window of the phone threads).
using ReplyWindowHandle = std::uintptr_t;

struct stLoginByPassPortReq : stBaseReq {
    std::string passport;  // the account as typed
    std::string password;  // as typed; the call sends its MD5
};

struct stLoginByUCTokenReq : stBaseReq {
    int ucUserId = 0;     // from the login service
    std::string ucToken;  // the user token from the login service
};

// The base's open id receives "open_id"; the base's code the "code" of a refused sign-in.
struct stLoginResp : stBaseResp {
    int userId = 0;            // "user_id"
    int expireTime = 0;        // "exprie_time"
    std::string phone;         // "phone" of a refused sign-in
    std::string tempToken;     // "temp_token" of a refused sign-in
    std::string accessToken;   // "token"
    std::string refreshToken;  // "token" as well
    std::string userToken;     // "token" as well
};

struct stLogoutReq : stBaseReq {
    int logoutUserId = 0;           // copied
    std::string logoutOpenId;       // copied
    std::string logoutAccessToken;  // copied; sent as "token"
};

struct stLogoutResp : stBaseResp {};

struct stRefreshTokenReq : stBaseReq {
    std::string currentAccessToken;  // copied
    std::string refreshToken;        // copied
    std::string currentOpenId;       // copied
    int currentUserId = 0;           // copied
};

struct stRefreshResp : stBaseResp {
    int userId = 0;               // "user_id"
    int expireTime = 0;           // "exprie_time"
    std::string refreshedOpenId;  // "open_id"
    std::string accessToken;      // "access_token"
    std::string refreshToken;     // "refresh_token"
};

// Sent in the common prefix instead of the base's session values.
struct stGetUserInfoReq : stBaseReq {
    std::string infoAccessToken;
    std::string infoOpenId;
    int infoUserId = 0;
};

struct stUserInfoResp : stBaseResp {
    unsigned char firstLogin = 1;        // "isFirstLogin"
    unsigned char firstTask = 0;         // "isFirstTask"
    unsigned char realNameAuth = 0;      // "realNameAuth"
    std::int64_t quota = 0;              // "userQuota", bytes
    std::int64_t quotaUsed = 0;          // "userQuotaUsed", bytes
    std::int64_t maxUploadFileSize = 0;  // "privilege"."maxUploadFileSize" x 1024, bytes
    std::string nickName;                // "nickName", else "mobile", else "userPassport"
    std::string rootDirId;               // "rootDirId"
    std::string avatarUrl;               // "icon"
};

// The activity and invite calls send this user id in place of the base's.
struct stGetUserActReq : stBaseReq {
    int activityUserId = 0;
};

struct stGetUserActResp : stBaseResp {
    unsigned char upload = 0;
    unsigned char share = 0;
    unsigned char webLogin = 0;
    unsigned char invite = 0;
    unsigned char score = 0;
};

struct stGetIdeCodeReq : stBaseReq {
    std::string phone;
    std::string tempToken;
    int codeType = 0;
    ReplyWindowHandle replyWindow = 0;  // answered by the session's verification-code thread
};

struct stGetIdeCodeResp : stBaseResp {};

struct stBindOrCheckPhoneReq : stBaseReq {
    int kind = 3;  // 3 bind the phone, 5 validate it
    std::string phone;
    std::string tempToken;              // from the refused sign-in
    std::string verificationCode;       // sent as "captcha"
    ReplyWindowHandle replyWindow = 0;  // receives the result
    unsigned int replyMessage = 1622;   // WM_BINDPHONE_RESULT
};

// The base's open id receives "open_id"; the base's code the "code" of a refusal.
struct stBindOrCheckPhoneResp : stBaseResp {
    unsigned char success = 0;  // 1 once the call succeeded
    int userId = 0;             // "user_id"
    int expireTime = 0;         // "exprie_time"
    std::string tempToken;      // emptied by a successful call
    std::string accessToken;    // "token"
    std::string refreshToken;   // "token" as well
    std::string userToken;      // "token" as well
};

struct stAgreeProtoReq : stBaseReq {
    std::string tempToken;
};

struct stGetShareList : stBaseReq {
    int page = 1;
    int limit = 1000;
};

struct stGetThumbUrlReq : stBaseReq {
    std::string fileUid;
};

// One entry of the share list.
struct SharedInfo {
    int id = 0;                 // "id"
    std::string resourceName;   // "resourceName"
    std::string downloadCount;  // "downCount" as decimal text
    std::string expireTime;     // "expireTime"
    std::string link;           // the service web site's base address followed by "url"
    int resourceType = 0;       // "resourceType"

    SharedInfo();
};

// One entry of the game-configuration list, copied by value when the list is sorted.
struct _GameConfigInfo {
    std::string fileName;         // "fileName"
    std::string iconUrl;          // "icon_url"
    std::int64_t updateTime = 0;  // "updateTime" / 1000 (seconds); the sort key
    std::string fileSid;          // "fileSid"
    std::int64_t fileSize = 0;    // "fileSize"
};
