#include "engine/SingleCopyTask.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/Trace.h"
#include "platform/FileUtil.h"

namespace {

// Bytes copied between two progress reports; the kernel moves them without a user-space buffer.
constexpr std::uint64_t kCopyStepBytes = 8 * 1024 * 1024;

// Beside the destination while the copy is under way.
constexpr char kTemporarySuffix[] = ".copying";

bool IsSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Closes a descriptor when the scope ends.
struct FileCloser {
    int file;
    ~FileCloser() {
        if (file >= 0) {
            close(file);
        }
    }
};

// Copies length bytes at offset from source to destination; falls back to a large buffer where the
// file systems refuse copy_file_range. The number of bytes moved, or -1.
ssize_t CopyStep(int source, int destination, std::uint64_t offset, std::uint64_t length) {
    off_t in = static_cast<off_t>(offset);
    off_t out = static_cast<off_t>(offset);
    ssize_t moved = copy_file_range(source, &in, destination, &out, length, 0);
    if (moved >= 0 || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)) {
        return moved;
    }
    std::unique_ptr<char[]> buffer(new char[length]);
    ssize_t got = pread(source, buffer.get(), length, static_cast<off_t>(offset));
    if (got <= 0) {
        return got;
    }
    ssize_t done = 0;
    while (done < got) {
        ssize_t put = pwrite(destination, buffer.get() + done, got - done, static_cast<off_t>(offset) + done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return -1;
        }
        done += put;
    }
    return got;
}

}  // namespace

SingleCopyTask::SingleCopyTask(std::mutex& textLock, std::uint32_t id, std::string srcPath,
                               std::string dstPath, std::string name)
    : CTaskBase(textLock, id, TT_COPY, std::move(srcPath), std::move(dstPath), std::move(name), 0) {}

int SingleCopyTask::StartTask() {
    ProgressResult stoppedBy = PROGRESS_CONTINUE;
    if (CopyFileRestartable(stoppedBy)) {
        ChangeRunState(TDS_COMPLETED);
    } else if (stoppedBy == PROGRESS_CONTINUE) {
        FailRun();
    }
    return 1;
}

SingleCopyTask::ProgressResult SingleCopyTask::CopyProgressRoutine(std::uint64_t totalFileSize,
                                                                   std::uint64_t totalTransferred,
                                                                   SingleCopyTask* task) {
    if (task->TotalSize() == 0) {
        task->SetTotalSize(totalFileSize);
    }
    task->SetCompletedSize(totalTransferred);
    switch (task->State()) {
        case TDS_PAUSED:
            return PROGRESS_STOP;
        case TDS_CANCELED:
            return PROGRESS_CANCEL;
        default:
            return PROGRESS_CONTINUE;
    }
}

std::uint64_t SingleCopyTask::RestartOffset(int destination) const {
    struct stat status {};
    if (m_stoppedAt == 0 || fstat(destination, &status) != 0 ||
        static_cast<std::uint64_t>(status.st_size) != m_stoppedAt) {
        return 0;
    }
    return m_stoppedAt;
}

bool SingleCopyTask::CopyFileRestartable(ProgressResult& stoppedBy) {
    // Both ends are regular files opened without waiting: a FIFO would hold the worker in open() for ever.
    FileCloser source{OpenRegularFile(GetUrl(), O_RDONLY)};
    struct stat status {};
    if (source.file < 0 || fstat(source.file, &status) != 0) {
        OutputDebugFormat("[WARNING]SingleCopyTask::StartTask cannot read file[%s],errno[%d].",
                          GetName().c_str(), errno);
        return false;
    }
    const std::string destinationPath = GetPath();
    if (!MayReplace(destinationPath, status)) {
        return false;
    }
    // The copy grows under a temporary name and replaces the destination only when it is whole, so a
    // failed or cancelled copy never costs the file that was there.
    const std::string temporaryPath = destinationPath + kTemporarySuffix;
    FileCloser temporary{OpenRegularFile(temporaryPath, O_WRONLY | O_CREAT | O_NOFOLLOW, 0666)};
    if (temporary.file < 0) {
        OutputDebugFormat("[WARNING]SingleCopyTask::StartTask cannot write file[%s],errno[%d].",
                          GetName().c_str(), errno);
        return false;
    }
    struct stat part {};
    if (fstat(temporary.file, &part) != 0 || IsSameFile(part, status)) {
        OutputDebugFormat("[WARNING]SingleCopyTask::StartTask file[%s] would be copied onto itself.",
                          GetName().c_str());
        return false;
    }
    const bool whole =
        CopyContent(source.file, temporary.file, static_cast<std::uint64_t>(status.st_size), stoppedBy);
    if (whole && rename(temporaryPath.c_str(), destinationPath.c_str()) == 0) {
        return true;
    }
    if (whole) {
        OutputDebugFormat("[WARNING]SingleCopyTask::StartTask cannot replace file[%s],errno[%d].",
                          GetName().c_str(), errno);
    }
    if (stoppedBy != PROGRESS_STOP) {
        unlink(temporaryPath.c_str());  // a pause keeps the part for the next run
    }
    return false;
}

bool SingleCopyTask::MayReplace(const std::string& destinationPath, const struct stat& source) const {
    struct stat existing {};
    if (stat(destinationPath.c_str(), &existing) != 0) {
        return true;  // nothing there yet, or a folder missing: creating the temporary file tells
    }
    if (!S_ISREG(existing.st_mode)) {
        OutputDebugFormat("[WARNING]SingleCopyTask::StartTask cannot write file[%s]: not a regular file.",
                          GetName().c_str());
        return false;
    }
    // Replacing the source by a copy of itself (same path or another link) gains nothing.
    if (IsSameFile(existing, source)) {
        OutputDebugFormat("[WARNING]SingleCopyTask::StartTask file[%s] would be copied onto itself.",
                          GetName().c_str());
        return false;
    }
    return true;
}

bool SingleCopyTask::CopyContent(int source, int destination, std::uint64_t total,
                                 ProgressResult& stoppedBy) {
    std::uint64_t copied = RestartOffset(destination);
    m_stoppedAt = 0;
    if (ftruncate(destination, static_cast<off_t>(copied)) != 0) {
        return false;
    }
    for (;;) {
        stoppedBy = CopyProgressRoutine(total, copied, this);
        if (stoppedBy == PROGRESS_STOP) {
            m_stoppedAt = copied;
            return false;
        }
        if (stoppedBy == PROGRESS_CANCEL) {
            return false;
        }
        if (copied == total) {
            return true;
        }
        ssize_t moved = CopyStep(source, destination, copied, std::min(kCopyStepBytes, total - copied));
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            OutputDebugFormat("[WARNING]SingleCopyTask::StartTask copy of file[%s] failed,errno[%d].",
                              GetName().c_str(), moved == 0 ? EIO : errno);
            return false;
        }
        copied += static_cast<std::uint64_t>(moved);
    }
}
