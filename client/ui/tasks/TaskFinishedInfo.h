#pragma once
// What a finished row shows of a transfer: where the local file lies, its size and the kind of transfer.
#include <cstdint>
#include <string>

#include "engine/TaskTypes.h"

struct CTaskFinishedInfo {
    std::string folder;  // local folder, ending with "/"
    std::string name;    // file name
    std::uint64_t size = 0;
    int kind = TT_DOWNLOAD;  // _TASKTYPE
};
