// The folder upload: CCloudAPIModule::UploadDirResource creates the cloud folder, walks the local folder
// and runs the first step of an upload for every file, reporting each file that it put into the upload
// to the operation's listener as an upload operation of its own. Sub-folders are walked the same way.
// It writes trace lines only.
#include <filesystem>
#include <vector>

#include "Modules/CloudAPIModule.h"
#include "Modules/CloudFolder.h"
#include "Modules/MaxUploadSize.h"
#include "Modules/UIOperation.h"
#include "Modules/UserCancel.h"
#include "common/Trace.h"

namespace {

namespace fs = std::filesystem;

// What one folder upload shares across the folders it walks.
struct FolderWalk {
    IOperateListener* listener = nullptr;
    std::vector<fs::path> openFolders;        // the local folders being walked, outermost first
    std::vector<std::string> startedUploads;  // keys of uploads reported whose content is still to be sent
};

bool WalkFolder(stUploadReq& request, stUploadResp& response, FolderWalk& walk);

// Step 1 and 2: the cloud folder named like the local one, in the request's parent folder.
bool MakeCloudFolder(const stUploadReq& request, stUploadResp& response) {
    stMakeDirReq makeDir;
    stMakeDirResp made;
    makeDir.parentFolder = request.parentFolder;
    makeDir.name = request.fileName;
    const bool madeOk = CCloudAPIModule::MakeDir(&makeDir, &made) && made.message == kTextSuccess;
    if (!madeOk || !made.createdFolder) {
        // A folder made but not placed in the tree (its id already there) has no node to upload into.
        response.message = madeOk ? kTextDataError : made.message;
        OutputDebugFormat("CCloudAPIModule::UploadDirResource failed because makedir failed.");
        return false;
    }
    response.folderCreated = 1;
    response.createdResource = made.createdFolder;
    response.parentFolder = made.parentFolder;
    return true;
}

bool SameFolder(const fs::path& left, const fs::path& right) {
    std::error_code error;
    return fs::equivalent(left, right, error);
}

// True when the folder is one being walked or one above the walk: a link to it would lead the walk back
// into itself without end.
bool LeadsBackIntoTheWalk(const fs::path& folder, const FolderWalk& walk) {
    for (const fs::path& open : walk.openFolders) {
        if (SameFolder(folder, open)) {
            return true;
        }
    }
    std::error_code error;
    fs::path above = fs::canonical(walk.openFolders.front(), error);
    while (!error && above.has_relative_path()) {
        above = above.parent_path();
        if (SameFolder(folder, above)) {
            return true;
        }
    }
    return false;
}

// Hands an upload that went into the upload to the listener, which takes its records over.
void ReportUpload(CUIOperation& operation, FolderWalk& walk) {
    const auto* response = operation.ResponseAs<stUploadResp>();
    if (response->message == kTextSuccess) {
        walk.startedUploads.push_back(CancelledUploadKey(response->parentFolder->GetResourceId(),
                                                         response->fileName, response->fileSize));
    }
    operation.SetResultText(response->message);
    if (walk.listener != nullptr) {
        walk.listener->OnOperateEnd(&operation);
    } else {
        operation.Release();  // nobody takes them over
    }
}

// One file of the walk; false when its failure stops the walk (its message is then the folder's).
bool UploadFile(const fs::directory_entry& entry, const CloudFolderPtr& cloudFolder, stUploadResp& response,
                FolderWalk& walk) {
    std::error_code error;
    const std::uint64_t size = entry.file_size(error);
    const std::string path = entry.path().string();
    if (size > static_cast<std::uint64_t>(g_maxUploadFileSize.load())) {
        OutputDebugFormat("[WARNING]File[%s] is Too Large.", path.c_str());
        response.skippedTooLarge.push_back(path);
        return true;
    }
    // The file's upload is an operation of its own, with fresh records.
    CUIOperation operation(walk.listener, false, UIOP_UPLOAD, false);
    auto* fileRequest = operation.RequestAs<stUploadReq>();
    auto* fileResponse = operation.ResponseAs<stUploadResp>();
    fileRequest->parentFolder = cloudFolder;
    fileRequest->fileName = entry.path().filename().string();
    fileRequest->localFolder = entry.path().parent_path().string() + "/";
    fileRequest->fileSize = static_cast<std::int64_t>(size);
    CCloudAPIModule::UploadResource(fileRequest, fileResponse);
    if (fileResponse->message != kTextSuccess && fileResponse->message != kTextInstantUpload) {
        response.message = fileResponse->message;
        operation.Release();
        return false;
    }
    ReportUpload(operation, walk);
    return true;
}

// One sub-folder of the walk; false when its failure stops the walk.
bool UploadSubFolder(const fs::directory_entry& entry, const CloudFolderPtr& cloudFolder,
                     stUploadResp& response, FolderWalk& walk) {
    const std::string path = entry.path().string();
    if (LeadsBackIntoTheWalk(entry.path(), walk)) {
        OutputDebugFormat("[WARNING]Folder[%s] leads back into the upload and is left out.", path.c_str());
        return true;
    }
    stUploadReq folderRequest;
    stUploadResp folderResponse;
    folderRequest.parentFolder = cloudFolder;
    folderRequest.fileName = entry.path().filename().string();
    folderRequest.localFolder = path;
    WalkFolder(folderRequest, folderResponse, walk);
    response.skippedTooLarge.insert(response.skippedTooLarge.end(), folderResponse.skippedTooLarge.begin(),
                                    folderResponse.skippedTooLarge.end());
    if (folderResponse.message != kTextSuccess) {
        response.message = folderResponse.message;
        return false;
    }
    return true;
}

// Steps 3 to 6 for one folder: the cloud folder exists; walk the local one.
bool WalkEntries(stUploadReq& request, stUploadResp& response, FolderWalk& walk) {
    const std::string& folder = request.localFolder;
    const CloudFolderPtr cloudFolder = std::static_pointer_cast<CCloudFolder>(response.createdResource);
    if (g_bUserCancel) {
        response.message = kTextUserCancelled;
        OutputDebugFormat("CCloudAPIModule::UploadDirResource[%s] quit after Makedir!", folder.c_str());
        return true;
    }
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        return false;
    }
    response.message = kTextSuccess;
    walk.openFolders.push_back(folder);
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (g_bUserCancel) {
            response.message = kTextUserCancelled;
            OutputDebugFormat("CCloudAPIModule::UploadDirResource[%s] quit when uploading!", folder.c_str());
            break;
        }
        const fs::directory_entry& entry = *entries;
        std::error_code statusError;
        const fs::file_status status = entry.status(statusError);  // links followed
        bool goOn = true;
        if (fs::is_directory(status)) {
            goOn = UploadSubFolder(entry, cloudFolder, response, walk);
        } else if (fs::is_regular_file(status)) {
            goOn = UploadFile(entry, cloudFolder, response, walk);
        } else {
            OutputDebugFormat("[WARNING]File[%s] is no regular file and is left out.", entry.path().c_str());
        }
        if (!goOn) {
            break;
        }
    }
    walk.openFolders.pop_back();
    return true;
}

bool WalkFolder(stUploadReq& request, stUploadResp& response, FolderWalk& walk) {
    return MakeCloudFolder(request, response) && WalkEntries(request, response, walk);
}

}  // namespace

bool CCloudAPIModule::UploadDirResource(stUploadReq* request, stUploadResp* response,
                                        IOperateListener* listener) {
    if (request == nullptr || response == nullptr) {
        OutputDebugFormat("CCloudAPIModule::UploadDirResource without records.");
        return false;
    }
    FolderWalk walk;
    walk.listener = listener;
    const bool result = WalkFolder(*request, *response, walk);
    if (response->message == kTextUserCancelled) {
        MarkUploadsCancelled(walk.startedUploads);
    }
    return result;
}
