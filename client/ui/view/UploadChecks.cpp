/*
 * Runs the pre-upload checks and builds the upload operation. Accept reads the size with stat and
 * access, compares it with limits fixed when the batch began, then asks the view to mark the name;
 * each refusal shows its box and ends the chain. Only a full pass takes the size off the batch's
 * free space.
 */
#include "client/ui/view/UploadChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "Modules/MaxUploadSize.h"
#include "Modules/Records/OperationRecords.h"
#include "Modules/UserModule.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/view/IconViewUI.h"
#include "uilib/core/UiBackend.h"

namespace {

// Formats the byte count as MiB through the format's one double; 10737418240 bytes gives 10240.00.
std::string MiBText(const char* format, std::int64_t bytes) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<double>(bytes) / 1024 / 1024);
    return text;
}

// The size of a regular file that can be read; -1 for anything else (missing, a folder, a pipe, no
// permission).
std::int64_t ReadableFileSize(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), R_OK) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace

UploadLimits UploadLimits::Current() {
    return {g_maxUploadFileSize.load(), CUserModule::GetInstance()->GetUserInfo().freeSpace};
}

CUploadChecks::CUploadChecks(UploadLimits limits, CIconViewUI& view, HWND boxParent)
    : m_limits(limits), m_view(view), m_boxParent(boxParent) {}

std::string CUploadChecks::TooLargeText(std::int64_t maxFileSize) {
    return MiBText("上传失败,上传单个文件大小限制为:%0.2fM", maxFileSize);
}

std::string CUploadChecks::NoSpaceText(std::int64_t freeSpace) {
    return MiBText("上传失败,云盘存储空间不足:%0.2fM", freeSpace);
}

std::string CUploadChecks::UnreadableText() {
    return "上传失败,无法读取这个文件";
}

bool CUploadChecks::Accept(const std::string& localPath, const std::string& folderId, const std::string& name,
                           std::int64_t& size) {
    UI_THREAD_ONLY();
    // On a refusal for unreadability the caller's size is left at -1.
    size = ReadableFileSize(localPath);
    if (size < 0) {
        ShowMsgWnd(L"MWFileOver10G.xml", localPath, UnreadableText(), 0, m_boxParent);
        return false;
    }
    // The limit checks run before marking, so a file refused for size leaves no uploading mark
    // behind.
    if (size > m_limits.maxFileSize) {
        ShowMsgWnd(L"MWFileOver10G.xml", localPath, TooLargeText(m_limits.maxFileSize), 0, m_boxParent);
        return false;
    }
    // A size equal to the free space is refused too; with 100 free, a 60-byte file passes and a
    // following 50-byte file meets 40 left and is refused.
    if (size >= m_limits.freeSpace) {
        ShowMsgWnd(L"MWFileOver10G.xml", localPath, NoSpaceText(m_limits.freeSpace), 0, m_boxParent);
        return false;
    }
    // A true answer means the name was already marked for this folder, so nothing new was marked.
    if (m_view.MarkFileUploading(folderId, name)) {
        ShowMsgWnd(L"MWSameFileWarning.xml", "", "", 0, m_boxParent);
        return false;
    }
    // The space taken here lasts for this CUploadChecks only.
    m_limits.freeSpace -= size;
    return true;
}

CUIOperation MakeFileUpload(IOperateListener* listener, const std::string& path, std::int64_t size,
                            const CloudFolderPtr& folder, const std::string& folderId) {
    // Without a slash, npos + 1 wraps to 0: the whole path becomes the file name and the local
    // folder is empty.
    const std::size_t slash = path.rfind('/');
    CUIOperation upload(listener, true, UIOP_UPLOAD);
    auto* request = upload.RequestAs<stUploadReq>();
    request->fileName = path.substr(slash + 1);
    request->localFolder = path.substr(0, slash + 1);
    request->fileSize = size;
    request->parentFolder = folder;
    // The id is sent only when no folder node is given; otherwise it is left empty.
    request->parentId = folder == nullptr ? folderId : std::string();
    return upload;
}
