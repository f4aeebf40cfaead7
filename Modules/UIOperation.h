#pragma once
// One piece of service work that a window hands to the cloud manager's worker (client/CloudManager.h):
// the kind of work, its request and response records, the result text and the listener that hears when
// the work begins and ends.
//
// A CUIOperation is a small value. Copies share the two records (the pointers are copied, never the
// records), and exactly one holder frees them with Release: the receiver of OnOperateEnd after it applied
// the result, or the worker itself for an operation that nobody listens to. Destroying a copy never frees
// the records.
//
// It lives in Modules/ because the folder-upload call reports each file it starts as an operation of its
// own to the folder operation's listener.
#include <string>

#include "Modules/Records/BaseRecords.h"

// The operation kinds. 0 and values above UIOP_DOWNLOADDIR are no kind: no record can be made for them and
// the worker does no work for them, but their listener is still told.
enum _UIOPERATETYPE : int {
    UIOP_LOADROOT = 1,
    UIOP_REFRESHDIR = 2,
    UIOP_OPENDIR = 3,
    UIOP_LOADMORE = 4,
    UIOP_MAKEDIR = 5,
    UIOP_REMOVE = 6,
    UIOP_RENAME = 7,
    UIOP_MOVE = 8,
    UIOP_DOWNLOAD = 9,
    UIOP_UPLOAD = 10,
    UIOP_UPLOADDIR = 11,
    UIOP_UPLOADSYNC = 12,
    UIOP_OPENFILE = 13,
    UIOP_SEARCH = 14,
    UIOP_CREATESHARE = 15,
    UIOP_CANCELSHARE = 16,
    UIOP_DOWNLOADDIR = 17,
};

// True for the kinds 1 to 17.
bool IsOperationKind(int kind);

class CUIOperation;

// Told about the operations that name it. Both calls run on the cloud manager's worker thread: an
// implementation must not touch windows directly and must return quickly.
class IOperateListener {
public:
    // The work of an operation of this kind is about to start (only for operations with the notify flag).
    virtual void OnOperateBegin(int kind) = 0;
    // The work has ended; the result text and the response are final. The pointer is valid only during
    // the call: a listener that keeps the result copies the operation and then owes its Release.
    virtual void OnOperateEnd(CUIOperation* operation) = 0;

protected:
    ~IOperateListener() = default;
};

class CUIOperation {
public:
    CUIOperation() = default;
    // listener: told about the operation, null for nobody; notify: tell it before the work starts;
    // kind: an _UIOPERATETYPE value; force: listings ask the service even when the tree could answer.
    CUIOperation(IOperateListener* listener, bool notify, int kind, bool force = false)
        : m_listener(listener), m_notify(notify), m_kind(kind), m_force(force) {}

    IOperateListener* GetListener() const { return m_listener; }
    bool GetNotify() const { return m_notify; }
    int GetKind() const { return m_kind; }
    bool GetForce() const { return m_force; }

    // The request of the kind; made (empty, with the session values) on the first call. Null for a value
    // that is no kind.
    stBaseReq* GetRequest();
    // The response of the kind; made on the first call. Null for UIOP_CANCELSHARE, which has none, and for
    // a value that is no kind.
    stBaseResp* GetResponse();
    // The request or response as the record type of the kind; null when there is none or it has another
    // type.
    template <typename Request>
    Request* RequestAs() {
        return dynamic_cast<Request*>(GetRequest());
    }
    template <typename Response>
    Response* ResponseAs() {
        return dynamic_cast<Response*>(GetResponse());
    }
    // Attaches records built on the heap, of the types of the kind (either may be null: a poster attaches
    // a request of its own, the folder upload both records of each file); the operation's holders then own
    // them. Only to an operation that holds no record yet: otherwise false, and the caller keeps them.
    bool Attach(stBaseReq* request, stBaseResp* response = nullptr);
    // The records as they are, without making one.
    stBaseReq* PeekRequest() const { return m_request; }
    stBaseResp* PeekResponse() const { return m_response; }

    void SetResultText(std::string text) { m_resultText = std::move(text); }
    std::string GetResultText() const { return m_resultText; }

    // Frees the request and then the response, each when present, and forgets both.
    void Release();

private:
    IOperateListener* m_listener = nullptr;
    bool m_notify = false;
    int m_kind = 0;
    bool m_force = false;
    std::string m_resultText;
    stBaseReq* m_request = nullptr;
    stBaseResp* m_response = nullptr;
};
