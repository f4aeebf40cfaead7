#pragma once
// The work of each operation kind, run by the cloud manager's worker: the service call that belongs to
// the kind, or an answer from the cloud tree or from a complete local copy. The work leaves the outcome
// in the operation's response and result text; telling the listener is the manager's part.
//
// Tree changes happen only inside the service calls, under the tree lock, and the cached root is replaced
// only after a root listing succeeded (docs/threading.md).
#include "Modules/ServiceTexts.h"
#include "Modules/UIOperation.h"

class IFileOpener;

// What the work may use besides the operation's records.
struct OperationContext {
    IFileOpener& opener;  // opens complete local copies
};

// Runs the work of the operation's kind; a value that is no kind does nothing.
void DoOperationWork(CUIOperation& operation, const OperationContext& context);

// The plain case: the call with the operation's records, its message as the result text. A record of the
// wrong type (attached by the poster) makes no call.
template <typename Request, typename Response, bool (*Call)(Request*, Response*)>
void CallService(CUIOperation& operation, const OperationContext&) {
    Request* request = operation.RequestAs<Request>();
    Response* response = operation.ResponseAs<Response>();
    if (request != nullptr && response != nullptr) {
        Call(request, response);
    }
    operation.SetResultText(response != nullptr ? response->message : kTextDataError);
}

// Kinds that the tree may answer (client/TreeAnswers.cpp).
void LoadRootWork(CUIOperation& operation, const OperationContext& context);
void OpenDirWork(CUIOperation& operation, const OperationContext& context);
// Kinds that a complete local copy may answer (client/LocalCopyAnswers.cpp).
void DownloadWork(CUIOperation& operation, const OperationContext& context);
void OpenFileWork(CUIOperation& operation, const OperationContext& context);
