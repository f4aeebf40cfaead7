#pragma once
// CCloudAPIModule: the client of the cloud service's HTTP API. It has no instance: every service call is a
// static function that sends one request through CServiceCall (Modules/ServiceCall.h), checks the reply
// and fills its response record. Each group of calls lives in a file of its own.
#include <string>
#include <vector>

#include "Modules/Records/BaseRecords.h"
#include "Modules/Records/OperationRecords.h"
#include "Modules/Records/SessionRecords.h"
#include "Modules/RequestBody.h"
#include "common/ServiceSettings.h"

class IOperateListener;

class CCloudAPIModule {
public:
    CCloudAPIModule() = delete;

    // The client text sent as "platform" (a copy of the process's cached text).
    static std::string GetPlatformString();

    // The common prefix of a signed-in user's call, with the session values of the request.
    static FormBody Prefix(const ServiceSettings& settings, const stBaseReq& request);
    // The same with session values of the caller's choosing (calls whose records carry their own).
    static FormBody Prefix(const ServiceSettings& settings, const std::string& accessToken,
                           const std::string& openId, int userId);

    // Folder listing and search (Modules/ListingCalls.cpp). TravelDir lists one page into the request's
    // folder, or into a new root when it names none; a search result's folder is first found in the tree
    // by walking its path with MakeResourcePath, which returns the named folder below the parent, fetching
    // one page of the parent when the tree does not hold it yet.
    static bool TravelDir(stTravelDirReq* request, stTravelDirResp* response);
    static CloudFolderPtr MakeResourcePath(CloudFolderPtr parent, std::string name, stTravelDirReq* request);
    static bool SearchResource(stSearchResReq* request, stSearchResResp* response);

    // Folder and file changes (Modules/ChangeCalls.cpp).
    static bool MakeDir(stMakeDirReq* request, stMakeDirResp* response);
    static bool RemoveResource(stRemoveResourceReq* request, stRemoveResourceResp* response);
    static bool RenameResource(stRenameResourceReq* request, stRenameResourceResp* response);
    static bool MoveResources(stMoveResourceReq* request, stMoveResourceResp* response);

    // The address of the content of files and folders (Modules/DownloadCall.cpp).
    static bool DownloadResources(stDownloadReq* request, stDownloadResp* response);

    // Sign-in, sign-out and token refresh (Modules/CloudAPILogin.cpp).
    static bool Login(stLoginByPassPortReq request, stLoginResp& response);
    static bool Login(stLoginByUCTokenReq request, stLoginResp& response);
    static bool Logout(stLogoutReq request, stLogoutResp& response);
    static bool RefreshToken(stRefreshTokenReq request, stRefreshResp& response);

    // Profile, activity flags and invite address of the signed-in account (Modules/CloudAPIAccount.cpp).
    static bool GetUserInfo(stGetUserInfoReq request, stUserInfoResp& response);
    static bool GetUserActivityState(stGetUserActReq* request, stGetUserActResp* response);
    static bool GetInviteUrl(stGetUserActReq* request, std::string& link);

    // Verification code, phone binding or validation, and the agreement of a held-back sign-in
    // (Modules/CloudAPIPhone.cpp).
    static bool GetIdenCode(stGetIdeCodeReq request, stGetIdeCodeResp& response);
    static bool BindOrCheckPhoneNumber(stBindOrCheckPhoneReq request, stBindOrCheckPhoneResp& response);
    static bool AgreeRegisterProto(stAgreeProtoReq request, stBindOrCheckPhoneResp& response);

    // Share links and thumbnail addresses (Modules/CloudAPIShare.cpp). CreateSharedUrl appends the
    // link's address to the response's link; the list appends entries to the caller's vector.
    static bool CreateSharedUrl(stCreateShareUrl* request, stCreateShareUrlResp* response);
    static bool GetSharedListUrl(stGetShareList* request, std::vector<SharedInfo>& entries);
    static bool DelSharedListUrl(stDelShareUrl* request);
    static bool GetThumbUrl(stGetThumbUrlReq* request, std::string& address);

    // Game configurations (Modules/CloudAPIGameConfig.cpp). The list appends to the caller's vector and
    // sorts the whole vector newest first.
    static bool GetGameConfigList(stBaseReq* request, std::vector<_GameConfigInfo>& entries);
    static bool DeleteGameConfig(stBaseReq* request, std::string& fileName);

    // Uploads. UploadResource announces one local file (Modules/CloudAPIUpload.cpp): "文件秒传" when the
    // service already holds the content, else "success" with the upload address, token and serial number
    // for the transfer engine. UploadDirResource creates the cloud folder and walks the local folder
    // (Modules/CloudAPIUploadDir.cpp), reporting each file put into the upload to the listener as its own
    // UIOP_UPLOAD operation whose records the listener takes over. UploadResourceSync registers a file
    // whose content the upload server holds (Modules/CloudAPIUploadSync.cpp).
    static bool UploadResource(stUploadReq* request, stUploadResp* response);
    static bool UploadDirResource(stUploadReq* request, stUploadResp* response, IOperateListener* listener);
    static bool UploadResourceSync(stUploadSyncReq* request, stUploadSyncResp* response);
};
