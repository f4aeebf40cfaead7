#pragma once
// A copy of one local file to another local path through the same task table as real transfers (a
// download answered from a complete local copy). The copy reports its progress after every step; a
// pause stops it and keeps the partial destination for the next run, a cancel stops it and removes it.
#include <string>

#include "engine/TaskBase.h"

class SingleCopyTask : public CTaskBase {
public:
    SingleCopyTask(std::mutex& textLock, std::uint32_t id, std::string srcPath, std::string dstPath,
                   std::string name);

    int StartTask() override;

    // Progress of the copy: what to do next.
    enum ProgressResult { PROGRESS_CONTINUE = 0, PROGRESS_CANCEL = 1, PROGRESS_STOP = 2 };
    static ProgressResult CopyProgressRoutine(std::uint64_t totalFileSize, std::uint64_t totalTransferred,
                                              SingleCopyTask* task);

private:
    // Copies source to destination; false with the progress routine's verdict when it stopped the copy.
    bool CopyFileRestartable(ProgressResult& stoppedBy);
    // Where the copy goes on: the length of a partial destination that an earlier paused run left.
    std::uint64_t RestartOffset(int destination) const;

    std::uint64_t m_stoppedAt = 0;  // bytes copied when a pause stopped the previous run
};
