#pragma once
// A download of one http or https address into dir + name, through the temporary file dir + name +
// ".tmp", which always holds the first completed-size bytes of the content, so that a run resumes with
// an open byte range from its length. A total size of 0 means the length is unknown: the body is read
// until the server ends it (an empty body gives an empty file), and no byte count is checked against a
// total; the task's total stays 0, so its progress has no percentage.
#include <optional>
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
    static size_t OnHeaderLine(char* line, size_t itemSize, size_t itemCount, void* task);
    size_t WriteBlock(const char* block, size_t length);
    // True when the reply may be written: its status is 200 to 300. A 206 must carry the range asked
    // for (its start, and its total where given); any other status carries the whole content, so after
    // a request from a non-zero offset the temporary file starts again from 0.
    bool AcceptReplyStatus();
    bool PartialReplyFitsRequest();
    // True when the attempt that ended well brought the last byte: the total's for a known length; for
    // an unknown one, the end of the body, unless a partial answer named a total not reached yet.
    bool ContentComplete(std::uint64_t completed) const;
    // True when a 416 answer to the resume names, in "Content-Range: bytes */total", exactly the length
    // that the temporary file holds (and the task's total, where known): an earlier run received every
    // byte but did not see the end of the body, so the file is whole. Any other 416 is a failure.
    bool HeldContentIsWhole() const;
    bool LengthKnown() const { return TotalSize() != 0; }

    // Decides where a run starts from; false when it is already over (completed without a request).
    bool ResumeFromTemporaryFile();
    bool OpenTemporaryFile();
    void CloseTemporaryFile();
    // Closes the temporary file and deletes it unless keepTempFile.
    void DiscardTemporaryFile();
    void MoveIntoPlace(long httpCode);

    std::string TargetPath() const { return GetPath() + GetName(); }
    std::string TemporaryPath() const { return TargetPath() + ".tmp"; }

    int m_temporaryFile = -1;
    const std::string m_tag;
    const bool m_keepTempFile;
    const bool m_usePost;

    // State of the attempt in progress.
    std::uint64_t m_attemptStart = 0;
    bool m_statusChecked = false;
    bool m_wrongSize = false;  // more bytes than the total, or a range of content of another total
    std::optional<std::string> m_contentRange;  // of the last response's headers
    // The largest completed size of this run. Only an attempt that goes beyond it counts as progress
    // and starts the retry count anew; a server that restarts the content from 0 and breaks off at
    // the same place each time therefore uses up the retries like any other failure.
    std::uint64_t m_furthest = 0;
};
