/*
 * Uploads one local file, dir + name, to an https address in chunks: each chunk is a POST whose
 * body libcurl reads straight from the file with pread, and whose JSON reply gives the server's
 * next offset. StartTask checks the address, the name and the headers, opens the file and records
 * its size and modification time. It prepares the shared transfer handle once, calls SendNextChunk
 * until a step ends the run, and EndRun closes the file. Each chunk starts at CompletedSize, which
 * only a reply's offset moves; transport failures and server refusals share one retry count,
 * cleared whenever a chunk advances. A token rejected before any byte is accepted leads to one
 * call to the initialize address, which replaces the token and serialNumber headers and the
 * fileSid and fileUid that GetRefreshInfo returns.
 */
#include "engine/SingleUploadTask.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/CurlOptions.h"
#include "common/HttpClient.h"
#include "common/PathComponent.h"
#include "common/ServiceSettings.h"
#include "common/StringUtil.h"
#include "common/TextConvert.h"
#include "common/Trace.h"
#include "engine/ReplyJson.h"
#include "engine/TransferSetup.h"
#include "engine/TransferTimings.h"
#include "platform/FileUtil.h"
#include "platform/Win32Error.h"

namespace {

// Retries after the first attempt on one offset, shared by transport failures and server refusals.
// With the count at 5, the sixth failure in a row ends the run; a chunk whose offset advances
// clears the count.
constexpr std::uint32_t kRetriesPerRun = 5;
constexpr char kRefreshPath[] = "/fs/upload/initialize";

// A CR or LF in a header key or value would end the header line and begin another, so SetHeader
// refuses such text.
bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// 100 is accepted besides 200 to 300 inclusive. Any other status, including 0 when no response
// came, goes to the retry path unless it is a redirect.
bool StatusIsAccepted(long status) {
    return (status >= 200 && status <= 300) || status == 100;
}

// 300 counts as accepted (above); every other 3xx sends the chunk elsewhere.
bool StatusIsRedirect(long status) {
    return status > 300 && status < 400;
}

}  // namespace

// Fills reply from a chunk's JSON reply and, on false, puts a log text in problem. A member of the
// wrong type fails. finishedFlag is read only when finished is 1, and finished is read before the
// condition so that test sees its value.
bool ParseChunkReply(const std::string& text, stChunkReply& reply, std::string& problem) {
    Json::Value root;
    switch (ParseReplyObject(text, root)) {
        case ReplyParse::kNotJson:
            problem = "[ERROR]SingleUploadTask::StartTask Json parse failed.";
            return false;
        case ReplyParse::kNotObject:
            problem = "[ERROR]SingleUploadTask::StartTask Json parse failed2.";
            return false;
        case ReplyParse::kOk:
            break;
    }
    bool finished = ReadIntMember(root, "finished", 0, reply.finished);
    if (!ReadIntMember(root, "errCode", 0, reply.errCode) ||
        !ReadUInt64Member(root, "offset", reply.offset) || !finished ||
        (reply.finished == 1 && !ReadTextMember(root, "finishedFlag", reply.finishedFlag))) {
        problem = "[ERROR]SingleUploadTask::StartTask reply member of an unexpected type.";
        return false;
    }
    return true;
}

// m_initBody is kept for RefreshToken, which posts it again to the initialize address.
SingleUploadTask::SingleUploadTask(std::mutex& textLock, std::uint32_t id, std::string url,
                                   std::string initBody, std::string dir, std::string name,
                                   std::uint64_t totalSize)
    : CTaskBase(textLock, id, TT_UPLOAD, std::move(url), std::move(dir), std::move(name), totalSize),
      m_initBody(std::move(initBody)) {}

// Closes the source file if a run left it open; EndRun normally closes it and sets m_file back to
// -1.
SingleUploadTask::~SingleUploadTask() {
    if (m_file >= 0) {
        close(m_file);
    }
}

// A key already present gets its value replaced, which RefreshToken relies on to swap the token
// and serialNumber. A refused pair clears m_headersValid, and nothing here sets it back, so every
// later StartTask fails with ERROR_INVALID_PARAMETER.
bool SingleUploadTask::SetHeader(std::string key, std::string value) {
    if (HoldsLineBreak(key) || HoldsLineBreak(value)) {
        m_headersValid = false;
        return false;
    }
    m_headers[std::move(key)] = std::move(value);
    return true;
}

// Copies the values RefreshToken stored and returns whether a refresh has happened; EndRun clears
// that flag after a run that reaches TDS_PRESUCCESS.
bool SingleUploadTask::GetRefreshInfo(std::string& fileSid, std::string& fileUid, std::string& finishedFlag) {
    fileSid = m_fileSid;
    fileUid = m_fileUid;
    finishedFlag = m_finishedFlag;
    return m_tokenRefreshed;
}

// Builds each chunk's header lines: every stored header as key:value, then the chunk's position
// and size. For offset 1048576 and length 4096, the added lines are offset:1048576, len:4096 and
// the octet-stream content type.
std::vector<std::string> SingleUploadTask::ChunkHeaderLines(std::uint64_t offset,
                                                            std::uint64_t length) const {
    std::vector<std::string> lines;
    for (const auto& [key, value] : m_headers) {
        lines.push_back(key + ":" + value);
    }
    lines.push_back(FormatString("offset:%llu", static_cast<unsigned long long>(offset)));
    lines.push_back(FormatString("len:%d", static_cast<int>(length)));
    lines.push_back("Content-Type:application/octet-stream");
    return lines;
}

// The retry count starts at 0 for every run. The address, name and header checks come before the
// file is opened, so a refused run leaves nothing open; each failure sets the error code that is
// returned.
int SingleUploadTask::StartTask() {
    m_retryCount = 0;
    if (!UrlSchemeIsOneOf(GetUrl(), "https")) {
        OutputDebugFormat(
            "[ERROR]SingleUploadTask::StartTask refused the upload address of task[%s]: it must be "
            "https.",
            GetName().c_str());
        SetStatusText(curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL));
        FailWith(CURLE_UNSUPPORTED_PROTOCOL);
        return static_cast<int>(ErrorCode());
    }
    if (!IsSinglePathComponent(GetName())) {
        OutputDebugFormat("[ERROR]SingleUploadTask::StartTask refused the name[%s]: not one path component.",
                          GetName().c_str());
        FailWith(ERROR_INVALID_NAME);
        return static_cast<int>(ErrorCode());
    }
    if (!m_headersValid) {
        OutputDebugFormat("[ERROR]SingleUploadTask::StartTask task[%s] has a header value with a line break.",
                          GetName().c_str());
        FailWith(ERROR_INVALID_PARAMETER);
        return static_cast<int>(ErrorCode());
    }
    if (!OpenSourceFile()) {
        return static_cast<int>(ErrorCode());
    }
    // An empty file is refused through FailRun without a transfer.
    if (TotalSize() == 0) {
        OutputDebugFormat("[ERROR] SingleUploadTask::StartTask File size is zero.");
        FailRun();
    } else if (CURLcode setup = PrepareTransfer(); setup != CURLE_OK) {
        SetStatusText(curl_easy_strerror(setup));
        FailWith(static_cast<std::uint32_t>(setup));
    } else {
        // Each step sends at most one chunk. The loop ends when a step returns kEndRun, after
        // success, failure, pause or cancel.
        while (SendNextChunk() == Step::kNextChunk) {
        }
    }
    EndRun();
    return static_cast<int>(ErrorCode());
}

bool SingleUploadTask::OpenSourceFile() {
    // Only a regular file, opened without waiting: a FIFO would hold the worker in open() for ever.
    m_file = OpenRegularFile(GetPath() + GetName(), O_RDONLY);
    if (m_file < 0) {
        std::uint32_t error = Win32ErrorFromErrno(errno);
        OutputDebugFormat("SingleUploadTask::StartTask CreateFile failed,hr[%u].", error);
        FailWith(error);
        return false;
    }
    // The first check here also records the file's stamp, which every later check compares with.
    if (!SourceUnchanged()) {
        FailWith(kUploadErrorInvalidData);
        close(m_file);
        m_file = -1;
        return false;
    }
    return true;
}

// Records the size and modification time on the first call, then compares each later fstat with
// that stamp. The stamp is kept for the task's life, so a file changed between a paused run and
// the next run is refused too. A failed fstat counts as a change.
bool SingleUploadTask::SourceUnchanged() {
    struct stat status {};
    if (fstat(m_file, &status) != 0) {
        return false;
    }
    const FileStamp now{static_cast<std::uint64_t>(status.st_size), status.st_mtim.tv_sec,
                        status.st_mtim.tv_nsec};
    if (!m_sourceStamp) {
        m_sourceStamp = now;
    }
    // Content of another size would register a different file under this upload; content rewritten in
    // place would send a mix of old and new chunks.
    if (now.size != TotalSize() || now != *m_sourceStamp) {
        OutputDebugFormat(
            "[ERROR]SingleUploadTask::StartTask file[%s] changed since the upload began (size %llu "
            "of %llu).",
            GetName().c_str(), static_cast<unsigned long long>(now.size),
            static_cast<unsigned long long>(TotalSize()));
        return false;
    }
    return true;
}

SingleUploadTask::Step SingleUploadTask::SendNextChunk() {
    // CompletedSize moves only with an accepted reply's offset, so each chunk starts where the
    // server said to continue.
    const std::uint64_t offset = CompletedSize();
    // Reached when an earlier reply set the offset to the total without finished being 1. The run
    // then counts as succeeded without another request.
    if (offset == TotalSize()) {
        OutputDebugFormat("[WARNING] SingleUploadTask::StartTask compeleted by an excetion path.");
        ChangeRunState(TDS_PRESUCCESS);
        return Step::kEndRun;
    }
    // A pause or cancel seen before sending ends the run with the retry count cleared, so the next
    // run gets every retry.
    if (IsPausedOrCanceled()) {
        OutputDebugFormat("SingleUploadTask::StartTask quit0, task[%s],quit reason[%d].", GetName().c_str(),
                          static_cast<int>(State()));
        m_retryCount = 0;
        return Step::kEndRun;
    }
    // Each chunk is kUploadChunkBytes except the last, which takes what remains. With 4 MiB
    // chunks, a 10 MiB file goes as 4, 4 and 2 MiB.
    const std::uint64_t length = std::min(kUploadChunkBytes, TotalSize() - offset);
    ReplyText reply;
    long status = 0;
    CURLcode result = PostChunk(offset, length, reply, status);
    // Checked first: a failed read aborts the transfer from the read callback, and that result
    // would otherwise be taken as a pause or cancel below. A file that ended early (EIO) is
    // reported as invalid data.
    if (m_readError != 0) {
        std::uint32_t error = m_readError == EIO ? kUploadErrorInvalidData : Win32ErrorFromErrno(m_readError);
        OutputDebugFormat("[WARNING]SingleUploadTask::StartTask ReadFile[%s] failed,hr[0x%08x].",
                          GetName().c_str(), error);
        FailWith(error);
        return Step::kEndRun;
    }
    // The chunk was read while it was sent: a change made before or during that is seen here, before the
    // server's answer counts.
    if (!SourceUnchanged()) {
        return FailWith(kUploadErrorInvalidData);
    }
    // An abort that is not a read failure ends the run as a quit, with the retry count cleared.
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        OutputDebugFormat("SingleUploadTask::StartTask quit, task[%s],quit reason[%d].", GetName().c_str(),
                          static_cast<int>(State()));
        m_retryCount = 0;
        return Step::kEndRun;
    }
    // The write callback stops an oversized reply, which fails the transfer. Checking here first
    // ends the run instead of retrying.
    if (reply.tooLong) {
        OutputDebugFormat("[ERROR]SingleUploadTask::StartTask task[%s] got a reply longer than %zu bytes.",
                          GetName().c_str(), kChunkReplyLimitBytes);
        return FailWith(kUploadErrorInvalidData);
    }
    // A 3xx other than 300 ends the run at once instead of being retried.
    if (result == CURLE_OK && StatusIsRedirect(status)) {
        return OnRedirect(status);
    }
    // Transport errors and unaccepted statuses are retried on the same offset.
    if (result != CURLE_OK || !StatusIsAccepted(status)) {
        return OnTransferFailure(result);
    }
    return OnChunkReply(reply.text, status);
}

// Sets the options shared by all chunks, once per run, after a reset so nothing from an earlier
// transfer stays on the handle. PostChunk adds the per-chunk headers, size and reply target.
CURLcode SingleUploadTask::PrepareTransfer() {
    CURL* handle = TransferHandle();
    if (handle == nullptr) {
        return CURLE_FAILED_INIT;
    }
    curl_easy_reset(handle);
    CurlOptionRun run(handle, ApplyContentTransferOptions(handle, GetUrl(), this));
    // A chunk carries the upload's token, user id and serial number: it goes to the upload address only.
    run.Set(CURLOPT_FOLLOWLOCATION, 0L);
    run.Set(CURLOPT_POST, 1L);
    // The body is read from the file straight into libcurl's upload buffer: no copy of the chunk.
    run.Set(CURLOPT_READFUNCTION, &SingleUploadTask::OnReadChunk);
    run.Set(CURLOPT_READDATA, static_cast<void*>(this));
    run.Set(CURLOPT_SEEKFUNCTION, &SingleUploadTask::OnSeekChunk);
    run.Set(CURLOPT_SEEKDATA, static_cast<void*>(this));
    run.Set(CURLOPT_WRITEFUNCTION, &SingleUploadTask::OnWriteResponse);
    return run.Result();
}

// Points the read callback at the chunk, sends it and returns libcurl's result, with the HTTP
// status in status. The chunk fields must be set before perform, because the read and seek
// callbacks use them.
CURLcode SingleUploadTask::PostChunk(std::uint64_t offset, std::uint64_t length, ReplyText& reply,
                                     long& status) {
    CURL* handle = TransferHandle();
    curl_slist* headers = nullptr;
    for (const std::string& line : ChunkHeaderLines(offset, length)) {
        headers = curl_slist_append(headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip before a body, whatever its size.
    headers = curl_slist_append(headers, "Expect:");
    m_chunkOffset = offset;
    m_chunkLength = length;
    m_chunkRead = 0;
    m_readError = 0;
    CurlOptionRun run(handle, CURLE_OK);
    // The body size tells libcurl to take exactly length bytes from the read callback.
    run.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    run.Set(CURLOPT_HTTPHEADER, headers);
    run.Set(CURLOPT_WRITEDATA, static_cast<void*>(&reply));
    CURLcode result = run.Result();
    if (result == CURLE_OK) {
        result = curl_easy_perform(handle);
    }
    // The status is read even after a failed transfer, so the caller can tell a redirect from a
    // transport error.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // The header list and reply belong to this call, so they are detached from the handle before
    // the list is freed.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_slist_free_all(headers);
    return result;
}

// Fills libcurl's buffer with the next part of the chunk, read at its absolute file offset, so no
// file position is shared. With a 10-byte chunk, 4 bytes already read and a 16-byte buffer, it
// reads 6 bytes at m_chunkOffset + 4. Once the whole chunk is read it returns 0, ending the body;
// an interrupted read is retried.
size_t SingleUploadTask::OnReadChunk(char* buffer, size_t itemSize, size_t itemCount, void* task) {
    auto* upload = static_cast<SingleUploadTask*>(task);
    const std::uint64_t wanted =
        std::min<std::uint64_t>(itemSize * itemCount, upload->m_chunkLength - upload->m_chunkRead);
    if (wanted == 0) {
        return 0;
    }
    ssize_t got = 0;
    do {
        got = pread(upload->m_file, buffer, wanted,
                    static_cast<off_t>(upload->m_chunkOffset + upload->m_chunkRead));
    } while (got < 0 && errno == EINTR);
    // Either case aborts the transfer, and the error is kept for SendNextChunk.
    if (got <= 0) {
        upload->m_readError = got == 0 ? EIO : errno;  // a file that ends early is no longer the file
        return CURL_READFUNC_ABORT;
    }
    upload->m_chunkRead += static_cast<std::uint64_t>(got);
    return static_cast<size_t>(got);
}

// Lets libcurl rewind within the chunk when it must send the body again. Only SEEK_SET positions
// from 0 up to the chunk's length are allowed.
int SingleUploadTask::OnSeekChunk(void* task, curl_off_t offset, int origin) {
    auto* upload = static_cast<SingleUploadTask*>(task);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::uint64_t>(offset) > upload->m_chunkLength) {
        return CURL_SEEKFUNC_FAIL;
    }
    upload->m_chunkRead = static_cast<std::uint64_t>(offset);  // libcurl sends the chunk again
    return CURL_SEEKFUNC_OK;
}

// Collects the reply text. Any return other than length makes libcurl fail the transfer; that
// covers a missing target, a missing block and an empty block.
size_t SingleUploadTask::OnWriteResponse(char* block, size_t itemSize, size_t itemCount, void* reply) {
    size_t length = itemSize * itemCount;
    if (reply == nullptr || block == nullptr || length == 0) {
        return static_cast<size_t>(-1);
    }
    auto* collected = static_cast<ReplyText*>(reply);
    // The limit is checked before appending, so text never grows past kChunkReplyLimitBytes.
    if (collected->text.size() + length > kChunkReplyLimitBytes) {
        collected->tooLong = true;
        return 0;  // ends the transfer
    }
    collected->text.append(block, length);
    return length;
}

// Retries the same offset after the configured sleep, since CompletedSize did not move. Once
// kRetriesPerRun retries are used, it fails with the libcurl result and its text.
SingleUploadTask::Step SingleUploadTask::OnTransferFailure(CURLcode result) {
    if (m_retryCount >= kRetriesPerRun) {
        SetStatusText(curl_easy_strerror(result));
        OutputDebugFormat(
            "[WARNING]SingleUploadTask::StartTask failed, task[%s],ErrorCode[%d],ErrorInfo[%s].",
            GetName().c_str(), static_cast<int>(result), curl_easy_strerror(result));
        return FailWith(static_cast<std::uint32_t>(result));
    }
    ++m_retryCount;
    OutputDebugFormat("[WARNING]SingleUploadTask::StartTask for task[%s] failed,Curlcode[%d],RetryCount[%u].",
                      GetName().c_str(), static_cast<int>(result), m_retryCount.load());
    SleepMilliseconds(GetTransferTimings().uploadTransferRetrySleepMs);
    return Step::kNextChunk;
}

SingleUploadTask::Step SingleUploadTask::OnRedirect(long status) {
    // Asking again would meet the same answer: the run ends at once with a text that says what happened.
    const std::string text = FormatString(
        "Redirect refused: the upload server answered the chunk with HTTP "
        "%ld, and a chunk is sent to the upload address only.",
        status);
    OutputDebugFormat("[ERROR]SingleUploadTask::StartTask task[%s]: %s", GetName().c_str(), text.c_str());
    SetStatusText(text);
    return FailWith(kUploadErrorRedirectRefused);
}

// The server's errCode becomes the task's error code, even when it is 0, before anything else is
// decided.
SingleUploadTask::Step SingleUploadTask::OnChunkReply(const std::string& replyText, long status) {
    stChunkReply reply;
    std::string problem;
    if (!ParseChunkReply(replyText, reply, problem)) {
        OutputDebugFormat("%s", problem.c_str());
        return FailWith(kUploadErrorInvalidData);
    }
    SetErrorCode(static_cast<std::uint32_t>(reply.errCode));
    if (reply.errCode == static_cast<int>(ERRCODE_TOKEN_INVALID)) {
        return OnTokenRejected();
    }
    if (reply.errCode != 0) {
        return OnChunkRefused(replyText, status, reply.errCode);
    }
    if (reply.offset <= CompletedSize() || reply.offset > TotalSize()) {
        // An offset that does not advance would send the same bytes for ever; one past the end cannot be.
        OutputDebugFormat("[ERROR]SingleUploadTask::StartTask task[%s] got offset[%llu] at [%llu] of [%llu].",
                          GetName().c_str(), static_cast<unsigned long long>(reply.offset),
                          static_cast<unsigned long long>(CompletedSize()),
                          static_cast<unsigned long long>(TotalSize()));
        return FailWith(kUploadErrorInvalidData);
    }
    // The server's offset, not the count of bytes sent, becomes the completed size. A server that
    // kept fewer bytes makes the next chunk start at its offset.
    SetCompletedSize(reply.offset);
    // finishedFlag is written under the text lock, like the other texts this task shares.
    if (reply.finished == 1) {
        {
            std::lock_guard<std::mutex> guard(TextLock());
            m_finishedFlag = reply.finishedFlag;
        }
        ChangeRunState(TDS_PRESUCCESS);
        OutputDebugFormat(
            "SingleUploadTask::StartTask all data has been uploaded[%llu], TotalFileSize[%llu].",
            static_cast<unsigned long long>(CompletedSize()), static_cast<unsigned long long>(TotalSize()));
        return Step::kEndRun;
    }
    // Progress clears the retry count, so the retries count failures in a row on one offset.
    m_retryCount = 0;
    return Step::kNextChunk;
}

// The token is refreshed only while nothing has been accepted, since a refresh also replaces
// fileSid and fileUid. A second rejection after a refresh, or a failed refresh, ends the run;
// otherwise the first chunk is sent again with the new headers.
SingleUploadTask::Step SingleUploadTask::OnTokenRejected() {
    if (CompletedSize() != 0) {
        OutputDebugFormat(
            "[ERROR]SingleUploadTask::StartTask ret with token error,m_ullCompletedFileSize[%llu].",
            static_cast<unsigned long long>(CompletedSize()));
        FailRun();
        return Step::kEndRun;
    }
    if (m_tokenRefreshed || !RefreshToken()) {
        OutputDebugFormat("SingleUploadTask::StartTask RefreshToken failed");
        FailRun();
        return Step::kEndRun;
    }
    return Step::kNextChunk;
}

// Handles a non-zero errCode other than a token error, with the same retry count as transport
// failures. When the retries are used up, the reply text becomes the status text. If
// WatchStateBeforeRetry returns false, the run ends as a quit.
SingleUploadTask::Step SingleUploadTask::OnChunkRefused(const std::string& replyText, long status,
                                                        int errCode) {
    if (m_retryCount >= kRetriesPerRun) {
        SetStatusText(replyText);
        FailRun();
        return Step::kEndRun;
    }
    ++m_retryCount;
    OutputDebugFormat(
        "[WARNING]SingleUploadTask::StartTask for task[%s] failed,httpcode[%ld],ServerRetCode[%d],"
        "RetryCount[%u].",
        GetName().c_str(), status, errCode, m_retryCount.load());
    if (!WatchStateBeforeRetry()) {
        OutputDebugFormat("SingleUploadTask::StartTask quit1, task[%s],quit reason[%d].", GetName().c_str(),
                          static_cast<int>(State()));
        m_retryCount = 0;
        return Step::kEndRun;
    }
    return Step::kNextChunk;
}

// Sets the code, fails the run and gives kEndRun, so callers can return it directly.
SingleUploadTask::Step SingleUploadTask::FailWith(std::uint32_t errorCode) {
    SetErrorCode(errorCode);
    FailRun();
    return Step::kEndRun;
}

// Runs after the loop on every path. After success it clears the refreshed flag under the text
// lock; every other ending is logged with the state, error code and completed size.
void SingleUploadTask::EndRun() {
    if (m_file >= 0) {
        close(m_file);
        m_file = -1;
    }
    if (State() == TDS_PRESUCCESS) {
        std::lock_guard<std::mutex> guard(TextLock());
        m_tokenRefreshed = false;
        return;
    }
    OutputDebugFormat(
        "SingleUploadTask::StartTask[%s] Leaved, TaskState[%d],ServerErrorCode[%u],"
        "TotalCompleteSize[%llu].",
        GetName().c_str(), static_cast<int>(State()), ErrorCode(),
        static_cast<unsigned long long>(CompletedSize()));
}

// Posts the stored init body to the upload API's initialize address. When the reply's message is
// success, it takes the new token and serialNumber as headers and keeps fileSid and fileUid.
// Missing settings give an empty address, which the https check refuses before settings is used.
bool SingleUploadTask::RefreshToken() {
    std::string error;
    std::shared_ptr<const ServiceSettings> settings = GetServiceSettings(&error);
    const std::string address = settings ? settings->uploadApiBase + kRefreshPath : std::string();
    if (!UrlSchemeIsOneOf(address, "https")) {
        OutputDebugFormat("Refresh Upload Token failed for file[%s].", GetName().c_str());
        return false;
    }
    HttpTransferRecord record;
    // The reply size limit comes from the settings.
    record.replyLimit = settings->maxReplyBytes;
    std::string reply;
    int result = HttpClient::Post(record, address, m_initBody, reply);
    if (result != HttpClient::kSuccess) {
        OutputDebugFormat(
            "Refresh SSLPost Upload Token failed for file[%s],hr[%d], ErrorDes[%s],CurlCode[%d],"
            "CurlError[%s],httpCode[%ld].",
            GetName().c_str(), result, curl_easy_strerror(static_cast<CURLcode>(result)),
            static_cast<int>(record.lastResult), curl_easy_strerror(record.lastResult), record.lastStatus);
        return false;
    }
    std::string text;
    Json::Value root;
    std::string message;
    if (!Utf8ToAnsi(reply, text) || ParseReplyObject(text, root) != ReplyParse::kOk ||
        !ReadTextMember(root, "message", message) || message != "success") {
        OutputDebugFormat("Refresh Upload Token failed for file[%s].", GetName().c_str());
        return false;
    }
    const Json::Value& data = root["data"];
    std::string token, serialNumber, fileSid, fileUid;
    if (data.isObject() &&
        !(ReadTextMember(data, "token", token) && ReadTextMember(data, "serialNumber", serialNumber) &&
          ReadTextMember(data, "fileSid", fileSid) && ReadTextMember(data, "fileUid", fileUid))) {
        OutputDebugFormat("Refresh Upload Token failed for file[%s]: a member is no valid text.",
                          GetName().c_str());
        return false;
    }
    // SetHeader replaces the old values; a line break in either one also clears m_headersValid.
    if (!SetHeader("token", token) || !SetHeader("serialNumber", serialNumber)) {
        OutputDebugFormat("Refresh Upload Token failed for file[%s]: a header value holds a line break.",
                          GetName().c_str());
        return false;
    }
    // fileSid, fileUid and the flag change only when every step above succeeded. They are written
    // together under the text lock, so a reader holding that lock sees them as one set.
    std::lock_guard<std::mutex> guard(TextLock());
    m_fileSid = fileSid;
    m_fileUid = fileUid;
    m_tokenRefreshed = true;
    return true;
}
