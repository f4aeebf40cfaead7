#pragma once
// An upload of dir + name to the upload server in chunks of 1 MiB, each an HTTP POST that says where it
// belongs. The server's "offset" decides the next chunk; once it holds the file the task stops in
// TDS_PRESUCCESS for the caller's completion request. A token the server no longer accepts is renewed
// once by sending the upload initialisation again.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/TaskBase.h"

// Bytes per chunk.
constexpr std::uint64_t kUploadChunkBytes = 1048576;
// Error code of a reply that cannot be read (and of a transfer the server's answers make impossible, or
// of a source file that changed since the upload began).
constexpr std::uint32_t kUploadErrorInvalidData = 13;
// Error code of a chunk answered with a redirect (3xx): libcurl's code for a redirect not followed.
constexpr std::uint32_t kUploadErrorRedirectRefused = CURLE_TOO_MANY_REDIRECTS;
// Longest chunk reply taken; the server's replies are a few dozen bytes. A longer one is refused whole,
// so neither the reply nor the status text made of it grows with what the server sends.
constexpr std::size_t kChunkReplyLimitBytes = 64 * 1024;

// One chunk reply of the upload server.
struct stChunkReply {
    int errCode = 0;
    std::uint64_t offset = 0;
    int finished = 0;
    std::string finishedFlag;
};

class SingleUploadTask : public CTaskBase {
public:
    SingleUploadTask(std::mutex& textLock, std::uint32_t id, std::string url, std::string initBody,
                     std::string dir, std::string name, std::uint64_t totalSize);
    ~SingleUploadTask() override;

    int StartTask() override;
    // Called with the text lock held (the task table's lookups hold it).
    bool GetRefreshInfo(std::string& fileSid, std::string& fileUid, std::string& finishedFlag) override;

    // Sets one request header; a value holding a line break is refused (false) and the upload then fails
    // when it runs.
    bool SetHeader(std::string key, std::string value);
    bool RefreshToken();

    // The header lines of the chunk that starts at offset and holds length bytes, in the order they are
    // sent.
    std::vector<std::string> ChunkHeaderLines(std::uint64_t offset, std::uint64_t length) const;

private:
    enum class Step { kNextChunk, kEndRun };

    // The reply of one chunk as it arrives.
    struct ReplyText {
        std::string text;
        bool tooLong = false;  // beyond kChunkReplyLimitBytes: cut off there
    };
    // Size and modification time of the source, taken when the upload first opens it.
    struct FileStamp {
        std::uint64_t size = 0;
        std::int64_t seconds = 0;
        long nanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };

    bool OpenSourceFile();
    // False when the open source no longer has its size and the stamp of the first open: sending its
    // bytes would mix old and new content under one upload.
    bool SourceUnchanged();
    Step SendNextChunk();
    // Sets the options that every chunk of a run shares on the task's handle, so that each chunk only
    // sets its headers and length and reuses the connection and TLS session of the one before.
    CURLcode PrepareTransfer();
    CURLcode PostChunk(std::uint64_t offset, std::uint64_t length, ReplyText& reply, long& status);
    // libcurl read function: the chunk's bytes from the file, at the position libcurl has reached.
    static size_t OnReadChunk(char* buffer, size_t itemSize, size_t itemCount, void* task);
    // libcurl seek function: back to a position within the chunk when a request must be sent again.
    static int OnSeekChunk(void* task, curl_off_t offset, int origin);
    Step OnTransferFailure(CURLcode result);
    // A chunk answered with a redirect fails the run at once: the redirect is not followed.
    Step OnRedirect(long status);
    Step OnChunkReply(const std::string& replyText, long status);
    Step OnTokenRejected();
    Step OnChunkRefused(const std::string& replyText, long status, int errCode);
    Step FailWith(std::uint32_t errorCode);
    void EndRun();
    static size_t OnWriteResponse(char* block, size_t itemSize, size_t itemCount, void* reply);

    std::map<std::string, std::string> m_headers;
    bool m_headersValid = true;
    const std::string m_initBody;
    std::string m_finishedFlag;
    bool m_tokenRefreshed = false;
    std::string m_fileSid;
    std::string m_fileUid;

    int m_file = -1;
    std::optional<FileStamp> m_sourceStamp;
    // The chunk being sent: where it starts, its length, how much of it libcurl has read, and the errno
    // of a read that failed (EIO when the file ended early).
    std::uint64_t m_chunkOffset = 0;
    std::uint64_t m_chunkLength = 0;
    std::uint64_t m_chunkRead = 0;
    int m_readError = 0;
};

// Reads a chunk reply; false when it is not JSON, not a non-empty object, or a member has another type.
// `problem` names which, for the trace.
bool ParseChunkReply(const std::string& text, stChunkReply& reply, std::string& problem);
