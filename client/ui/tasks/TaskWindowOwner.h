#pragma once
// What the task window needs of the main window that owns it. The main window implements it and hands
// itself over with CTasksWnd::SetOwnerFrame; every call comes on the user-interface thread.
#include <string>

class IOperateListener;

class ITaskWindowOwner {
public:
    // The listener of the upload completions (UIOP_UPLOADSYNC) that the running rows post to the cloud
    // manager: the main window's, whose reaction ends the engine task.
    virtual IOperateListener* GetOperateListener() = 0;
    // The running list holds this many rows; called with every tab-caption update (after rows were
    // added and on every poll), also while the task window is hidden.
    virtual void SetRunningTaskCount(int count) = 0;
    // The user cancelled an upload row: the file view's uploading mark of the file name in the cloud
    // folder ends, so the same file can be uploaded into it again.
    virtual void ClearFileUploadingState(const std::string& folderId, const std::string& name) = 0;
    // The user confirmed cancel-all: every uploading mark of the file view ends.
    virtual void ClearAllUploadingStates() = 0;

protected:
    ~ITaskWindowOwner() = default;
};
