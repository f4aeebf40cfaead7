#pragma once
// The signed-in user's data as the session holds it and hands it to the sign-in window, the outcome
// records of a sign-in and the interface through which the sign-in window learns it.
#include <cstdint>
#include <memory>
#include <string>

class Image;

struct stUserInfo {
    std::shared_ptr<const Image> avatar;  // decoded avatar; null when there is none. Copies share it
    std::string tempToken;                // "temp_token" of a sign-in that the service held back
    std::string nickName;
    std::string account;       // account of the last sign-in by account
    std::string password;      // only in the listener's copy of a completed sign-in by account, never held
    std::string accessToken;   // sent as "access_token"; replaced by the token refresh
    std::string refreshToken;  // sent with the token refresh; replaced by it
    std::string userToken;     // the sign-in reply's token, for the signed web addresses
    std::string openId;        // sent as "open_id"; replaced by the token refresh
    std::string rootDirId;     // the user's root folder
    std::string inviteLink;    // the service web site's base address followed by the invite path
    bool firstLogin = false;
    bool firstTask = false;  // gates the activity and invite requests
    int userId = 0;          // sent as "user_id"
    std::int64_t quota = 0;  // bytes
    std::int64_t used = 0;
    std::int64_t freeSpace = 0;  // quota - used
    std::int64_t maxUploadFileSize = 0;
    bool uploadOffer = false;    // activity "upload" open
    bool shareOffer = false;     // "share"
    bool webLoginOffer = false;  // "weblogin"
    bool inviteOffer = false;    // "invite"
    bool scoreOffer = false;     // "score"
    bool realNameAuth = false;
};

// A failed sign-in as the sign-in window sees it.
struct stLoginFailInfo {
    std::string phone;    // "phone" of the refused sign-in
    std::string message;  // the text to show
    int code = 0;         // the service's "code", 0 when it had none
};

// Implemented by the sign-in window. Both operations run on the thread that completed or failed the
// sign-in (the sign-in thread, the phone thread, or the caller of CUserModule::AgreeRegisterProto) and
// must not block: they turn the outcome into a posted window message.
class ILoginListener {
public:
    virtual ~ILoginListener() = default;
    // A sign-in completed; the heap record belongs to the listener.
    virtual void OnLoginOK(stUserInfo* info) = 0;
    // A sign-in failed; the record lives only for the call.
    virtual void OnLoginFailed(stLoginFailInfo* info) = 0;
};
