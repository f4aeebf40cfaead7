#pragma once
// A copy of one local file to another local path through the same task table as real transfers (a
// download answered from a complete local copy). The copy is written beside the destination under the
// destination's name + ".copying" and renamed over the destination only when it is whole, so a failed or
// cancelled copy leaves an existing destination as it was. The copy reports its progress after every
// step; a pause stops it and keeps the partial copy for the next run, a cancel or a failure removes it.
#include <sys/stat.h>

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
    // True when an existing destination is a regular file other than the source (nothing there is fine).
    bool MayReplace(const std::string& destinationPath, const struct stat& source) const;
    // Copies `total` bytes from where a paused run stopped; false when stopped or failed.
    bool CopyContent(int source, int destination, std::uint64_t total, ProgressResult& stoppedBy);
    // Where the copy goes on: the length of a partial copy that an earlier paused run left.
    std::uint64_t RestartOffset(int destination) const;

    std::uint64_t m_stoppedAt = 0;  // bytes copied when a pause stopped the previous run
};
