#pragma once
// The checks a local file goes through before the upload command or a drop queues its upload: a file
// that cannot be read, one above the single-file limit, one that does not fit into the free cloud space,
// and a name already being uploaded into the same cloud folder are refused, each with its message box
// ("MWFileOver10G.xml" with the path and the reason, "MWSameFileWarning.xml"). A file that passes is
// marked as being uploaded there (the file view's uploading table).
//
// One CUploadChecks serves one batch (the files of one dialog or one drop): the sizes it accepted are
// taken off the free space, so a batch never asks for more than is free. Only on the user-interface
// thread; the boxes are modal, so refusals come one after the other in the batch's order.
#include <cstdint>
#include <string>

#include "Modules/CloudFolder.h"
#include "Modules/UIOperation.h"
#include "platform/WindowTypes.h"

class CIconViewUI;

// The upload of one local file (an absolute path whose last component is the cloud name) of the accepted
// size into the cloud folder: its node, or only its id when no node is at hand (search mode).
CUIOperation MakeFileUpload(IOperateListener* listener, const std::string& path, std::int64_t size,
                            const CloudFolderPtr& folder, const std::string& folderId);

struct UploadLimits {
    std::int64_t maxFileSize = 0;  // g_maxUploadFileSize
    std::int64_t freeSpace = 0;    // the session's free space when the batch began
    // The program's limits now: g_maxUploadFileSize and the signed-in user's free space.
    static UploadLimits Current();
};

class CUploadChecks {
public:
    CUploadChecks(UploadLimits limits, CIconViewUI& view, HWND boxParent);

    // True when the file may be uploaded into the cloud folder (its id) under the name; its size comes
    // back in size. False after the refusal's box.
    bool Accept(const std::string& localPath, const std::string& folderId, const std::string& name,
                std::int64_t& size);

    // The texts of the refusals (the limit or the free space in MiB, as the boxes show them).
    static std::string TooLargeText(std::int64_t maxFileSize);
    static std::string NoSpaceText(std::int64_t freeSpace);
    static std::string UnreadableText();

private:
    UploadLimits m_limits;
    CIconViewUI& m_view;
    HWND m_boxParent;
};
