#pragma once
// Task states, task kinds and the upload server's token error, shared by the engine and its callers.

enum _TASKDOWNLOADSTATE {
    TDS_NONE = 0,        // no task with that id
    TDS_WAITING = 1,     // in the table, waiting for a worker
    TDS_RUNNING = 2,     // a worker runs it
    TDS_PAUSED = 3,      // paused; the progress stays
    TDS_CANCELED = 4,    // cancelled; a worker removes and deletes it
    TDS_PRESUCCESS = 5,  // upload content accepted; the caller completes the upload and sets 6 or 7
    TDS_COMPLETED = 6,
    TDS_FAILED = 7,
};

enum _TASKTYPE {
    TT_DOWNLOAD = 1,
    TT_UPLOAD = 2,
    TT_COPY = 3,
};

// The upload server's "errCode" for an upload token that is no longer valid.
constexpr unsigned int ERRCODE_TOKEN_INVALID = 1004;
