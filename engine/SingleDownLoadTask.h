#pragma once
// A download of one http or https address into dir + name, through the temporary file dir + name +
// ".tmp", which always holds the first completed-size bytes of the content, so that a run resumes with
// an open byte range from its length.
#include <string>

#include "engine/TaskBase.h"

class SingleDownLoadTask : public CTaskBase {
public:
    SingleDownLoadTask(std::mutex& textLock, std::uint32_t id, std::string url, std::string tag,
                       std::string dir, std::string name, std::uint64_t totalSize, bool keepTempFile,
                       bool usePost);
    ~SingleDownLoadTask() override;

    int StartTask() override;

private:
    void DownloadFileData();
    static size_t OnWriteData(char* block, size_t itemSize, size_t itemCount, void* task);
    size_t WriteBlock(const char* block, size_t length);
    // True when the reply may be written: its status is 200 to 300. A 200 to a request for a range
    // from a non-zero offset carries the whole content, so the temporary file starts again from 0.
    bool AcceptReplyStatus();

    // Decides where a run starts from; false when it is already over (completed without a request).
    bool ResumeFromTemporaryFile();
    bool OpenTemporaryFile();
    void CloseTemporaryFile();
    // Closes the temporary file and deletes it unless keepTempFile.
    void DiscardTemporaryFile();
    void MoveIntoPlace(long httpCode);
    void CompleteEmptyDownload();

    std::string TargetPath() const { return GetPath() + GetName(); }
    std::string TemporaryPath() const { return TargetPath() + ".tmp"; }

    int m_temporaryFile = -1;
    const std::string m_tag;
    const bool m_keepTempFile;
    const bool m_usePost;

    // State of the attempt in progress.
    std::uint64_t m_attemptStart = 0;
    bool m_statusChecked = false;
    bool m_overflow = false;
};
