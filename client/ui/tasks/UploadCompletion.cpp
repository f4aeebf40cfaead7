/*
 * Packs one upload completion into a UIOP_UPLOADSYNC operation and queues it on the cloud manager,
 * returning false only when none exists.
 */
#include "client/ui/tasks/UploadCompletion.h"

#include "client/CloudManager.h"

bool PostUploadCompletion(IOperateListener* listener, bool notify, const stUploadSyncReq& completion) {
    if (g_pCloudManager == nullptr) {
        return false;
    }
    CUIOperation operation(listener, notify, UIOP_UPLOADSYNC, false);
    *operation.RequestAs<stUploadSyncReq>() = completion;
    g_pCloudManager->PostTaskCommond(operation);
    return true;
}
