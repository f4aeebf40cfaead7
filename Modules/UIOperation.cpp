/*
 * Maps each operation kind to its request and response record types, makes a record on first
 * request unless one was attached, and frees both on Release. The listing kinds share one record
 * type, as do download and open-file, and upload and folder upload.
 */
#include "Modules/UIOperation.h"

#include "Modules/Records/OperationRecords.h"

namespace {

stBaseReq* NewRequestOfKind(int kind) {
    switch (kind) {
        case UIOP_LOADROOT:
        case UIOP_REFRESHDIR:
        case UIOP_OPENDIR:
        case UIOP_LOADMORE:
            return new stTravelDirReq;
        case UIOP_MAKEDIR:
            return new stMakeDirReq;
        case UIOP_REMOVE:
            return new stRemoveResourceReq;
        case UIOP_RENAME:
            return new stRenameResourceReq;
        case UIOP_MOVE:
            return new stMoveResourceReq;
        case UIOP_DOWNLOAD:
        case UIOP_OPENFILE:
            return new stDownloadReq;
        case UIOP_UPLOAD:
        case UIOP_UPLOADDIR:
            return new stUploadReq;
        case UIOP_UPLOADSYNC:
            return new stUploadSyncReq;
        case UIOP_SEARCH:
            return new stSearchResReq;
        case UIOP_CREATESHARE:
            return new stCreateShareUrl;
        case UIOP_CANCELSHARE:
            return new stDelShareUrl;
        case UIOP_DOWNLOADDIR:
            return new stTravelDownloadDirReq;
        default:
            return nullptr;
    }
}

stBaseResp* NewResponseOfKind(int kind) {
    switch (kind) {
        case UIOP_LOADROOT:
        case UIOP_REFRESHDIR:
        case UIOP_OPENDIR:
        case UIOP_LOADMORE:
            return new stTravelDirResp;
        case UIOP_MAKEDIR:
            return new stMakeDirResp;
        case UIOP_REMOVE:
            return new stRemoveResourceResp;
        case UIOP_RENAME:
            return new stRenameResourceResp;
        case UIOP_MOVE:
            return new stMoveResourceResp;
        case UIOP_DOWNLOAD:
        case UIOP_OPENFILE:
            return new stDownloadResp;
        case UIOP_UPLOAD:
        case UIOP_UPLOADDIR:
            return new stUploadResp;
        case UIOP_UPLOADSYNC:
            return new stUploadSyncResp;
        case UIOP_SEARCH:
            return new stSearchResResp;
        case UIOP_CREATESHARE:
            return new stCreateShareUrlResp;
        case UIOP_DOWNLOADDIR:
            return new stTravelDownloadDirResp;
        default:  // UIOP_CANCELSHARE has no response
            return nullptr;
    }
}

}  // namespace

bool IsOperationKind(int kind) {
    // Relies on the kinds running without gaps from 1 to 17: 0 and 18 give false.
    return kind >= UIOP_LOADROOT && kind <= UIOP_DOWNLOADDIR;
}

stBaseReq* CUIOperation::GetRequest() {
    // A value that is no kind gets null here and again on every later call, since nothing is
    // stored.
    if (m_request == nullptr) {
        m_request = NewRequestOfKind(m_kind);
    }
    return m_request;
}

stBaseResp* CUIOperation::GetResponse() {
    // For UIOP_CANCELSHARE this stays null, so each call tries again and makes nothing.
    if (m_response == nullptr) {
        m_response = NewResponseOfKind(m_kind);
    }
    return m_response;
}

bool CUIOperation::Attach(stBaseReq* request, stBaseResp* response) {
    // Refused when either record is present: after GetRequest made a request, even Attach(nullptr,
    // response) returns false.
    if (m_request != nullptr || m_response != nullptr) {
        return false;
    }
    m_request = request;
    m_response = response;
    return true;
}

// Afterwards GetRequest and GetResponse would make fresh empty records, while copies made earlier
// still hold the old pointers.
void CUIOperation::Release() {
    delete m_request;
    m_request = nullptr;
    delete m_response;
    m_response = nullptr;
}
