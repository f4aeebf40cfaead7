// Keeping the session current: the periodic token refresh, the user information on request and the
// avatar download.
#include "Modules/AvatarDownload.h"
#include "Modules/CloudAPIModule.h"
#include "Modules/MaxUploadSize.h"
#include "Modules/UserModule.h"

// Copies the credentials under m_lock and calls the service without holding it. It writes the new
// tokens back only if the session is still the one it read. With no openId there is no session, so
// nothing is sent.
void CUserModule::RefreshToken() {
    stRefreshTokenReq request;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_userInfo.openId.empty()) {
            return;
        }
        request.currentAccessToken = m_userInfo.accessToken;
        request.refreshToken = m_userInfo.refreshToken;
        request.currentOpenId = m_userInfo.openId;
        request.currentUserId = m_userInfo.userId;
        // CommitSession increments m_generation. If a sign-in completes while the request is in
        // flight, the check after the reply sees a different number and drops the stale tokens.
        generation = m_generation;
    }
    stRefreshResp reply;
    // The network round trip runs outside m_lock, so other users of the lock are not held while
    // the service answers.
    if (!CCloudAPIModule::RefreshToken(request, reply)) {
        return;  // the next period tries again
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_generation != generation) {
        return;  // signed out or replaced meanwhile
    }
    m_userInfo.openId = reply.refreshedOpenId;
    m_userInfo.accessToken = reply.accessToken;
    m_userInfo.refreshToken = reply.refreshToken;
    m_userInfo.userId = reply.userId;
}

// Follows the same pattern as RefreshToken: snapshot under the lock, request and avatar download
// without it, then apply under the lock only if m_generation is unchanged.
void CUserModule::RefreshUserInfo() {
    stGetUserInfoReq request;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        request.infoAccessToken = m_userInfo.accessToken;
        request.infoOpenId = m_userInfo.openId;
        request.infoUserId = m_userInfo.userId;
        generation = m_generation;
    }
    stUserInfoResp profile;
    if (!CCloudAPIModule::GetUserInfo(request, profile)) {
        return;
    }
    // The avatar is fetched before m_lock is taken again, so a slow download never blocks other
    // holders of the lock.
    std::shared_ptr<const Image> avatar = DownLoadHeadICON(profile.avatarUrl);
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_generation == generation) {
        ApplyProfile(profile, std::move(avatar), m_userInfo);
    }
}

// Hands the download the address of m_abortTransfers together with the address.
std::shared_ptr<const Image> CUserModule::DownLoadHeadICON(std::string address) {
    return DownloadAvatar(address, &m_abortTransfers);
}

// Writes into whatever stUserInfo it is given. RefreshUserInfo passes m_userInfo under m_lock, and
// CompleteLogin passes a local copy that is committed afterwards.
void CUserModule::ApplyProfile(const stUserInfoResp& profile, std::shared_ptr<const Image> avatar,
                               stUserInfo& info) {
    info.quota = profile.quota;
    info.used = profile.quotaUsed;
    // If the difference does not fit freeSpace, free space is set to 0. For example, with an
    // unsigned freeSpace, a quota of 100 and 150 used would overflow.
    if (__builtin_sub_overflow(profile.quota, profile.quotaUsed, &info.freeSpace)) {
        info.freeSpace = 0;  // values no service sends
    }
    info.maxUploadFileSize = profile.maxUploadFileSize;
    info.rootDirId = profile.rootDirId;
    info.firstLogin = profile.firstLogin != 0;
    info.firstTask = profile.firstTask != 0;
    info.nickName = profile.nickName;
    info.avatar = std::move(avatar);
    info.realNameAuth = profile.realNameAuth != 0;
    // A zero from the service keeps the upload limit already in g_maxUploadFileSize.
    if (profile.maxUploadFileSize != 0) {
        g_maxUploadFileSize = profile.maxUploadFileSize;
    }
}
