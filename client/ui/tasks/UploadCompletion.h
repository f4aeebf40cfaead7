#pragma once
// The last step of an upload: once the engine holds the content (TDS_PRESUCCESS), the upload's row asks
// the cloud manager to register the file at the service.
#include "Modules/Records/OperationRecords.h"
#include "Modules/UIOperation.h"

// Queues one UIOP_UPLOADSYNC operation with a copy of the completion request on the process's cloud
// manager (g_pCloudManager); its result goes to the listener. notify is off for the files of a folder
// upload. False when there is no cloud manager.
bool PostUploadCompletion(IOperateListener* listener, bool notify, const stUploadSyncReq& completion);
