/*
 * Downloads one http or https address into a temporary file beside the target, and renames that
 * file over the target once the content is whole. StartTask checks the scheme and name, reconciles
 * the saved progress with the temporary file, and opens it for appending. It then either finishes
 * an earlier complete run or enters DownloadFileData's retry loop. Each attempt asks for the range
 * from the bytes held. The header callback keeps the latest response's Content-Range, and the
 * write callback checks status and range on the first block of each attempt before appending
 * anything.
 */
#include "engine/SingleDownLoadTask.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/HttpClient.h"
#include "common/PathComponent.h"
#include "common/StringUtil.h"
#include "common/Trace.h"
#include "engine/ContentRange.h"
#include "engine/TransferSetup.h"
#include "platform/FileUtil.h"
#include "platform/Win32Error.h"

namespace {

// Allowed consecutive attempts that bring no new byte; WriteBlock resets the count whenever the
// file grows past m_furthest.
constexpr std::uint32_t kRetriesPerRun = 5;

constexpr long kStatusRangeNotSatisfiable = 416;

bool StatusIsSuccess(long status) {
    return status >= 200 && status <= 300;
}

}  // namespace

SingleDownLoadTask::SingleDownLoadTask(std::mutex& textLock, std::uint32_t id, std::string url,
                                       std::string tag, std::string dir, std::string name,
                                       std::uint64_t totalSize, bool keepTempFile, bool usePost)
    : CTaskBase(textLock, id, TT_DOWNLOAD, std::move(url), std::move(dir), std::move(name), totalSize),
      m_tag(std::move(tag)),
      m_keepTempFile(keepTempFile),
      m_usePost(usePost) {}

SingleDownLoadTask::~SingleDownLoadTask() {
    CloseTemporaryFile();
}

int SingleDownLoadTask::StartTask() {
    // The running state is set before the checks, so every refusal below moves the task from
    // running to failed.
    ChangeRunState(TDS_RUNNING);
    if (!UrlSchemeIsOneOf(GetUrl(), "http,https")) {
        OutputDebugFormat(
            "[WARNING]SingleDownLoadTask::StartTask refused the address of file[%s]: only http "
            "and https are allowed.",
            GetName().c_str());
        FailRun();
        return 0;
    }
    if (!IsSinglePathComponent(GetName())) {
        // Callers make names safe; joined as given, "../x" would write outside the folder.
        OutputDebugFormat(
            "[WARNING]SingleDownLoadTask::StartTask refused the name[%s]: not one path component.",
            GetName().c_str());
        FailRun();
        return 0;
    }
    // False only after the target was found complete and the state set to TDS_COMPLETED.
    if (!ResumeFromTemporaryFile()) {
        return 0;
    }
    if (!OpenTemporaryFile()) {
        OutputDebugFormat("[WARNING]SingleDownLoadTask::StartTask failed ,fopen_s[%s] failed,hr[%d].",
                          TemporaryPath().c_str(), errno);
        FailRun();
        return 0;
    }
    // CompletedSize now equals the temporary file's length, as set by OpenTemporaryFile.
    if (LengthKnown() && CompletedSize() == TotalSize()) {
        // An earlier run received every byte but could not move the file into place.
        MoveIntoPlace(0);
    } else {
        DownloadFileData();
    }
    // Harmless after MoveIntoPlace has closed the file, because CloseTemporaryFile does nothing
    // when the descriptor is already -1.
    CloseTemporaryFile();
    return 0;
}

bool SingleDownLoadTask::ResumeFromTemporaryFile() {
    struct stat status {};
    // lstat counts a symbolic link at the temporary path as existing; opening it later with
    // O_NOFOLLOW then fails.
    bool temporaryExists = lstat(TemporaryPath().c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
    // An existing file supplies its own length in OpenTemporaryFile, and a task with nothing
    // received has nothing to reconcile.
    if (temporaryExists || CompletedSize() == 0) {
        return true;
    }
    struct stat target {};
    // The saved size says complete and the target holds exactly that many bytes, so there is
    // nothing to fetch.
    if (LengthKnown() && CompletedSize() == TotalSize() && stat(TargetPath().c_str(), &target) == 0 &&
        S_ISREG(target.st_mode) && static_cast<std::uint64_t>(target.st_size) == TotalSize()) {
        OutputDebugFormat("[WARNING]File[%s] has download completed with success,need not to restart.",
                          TargetPath().c_str());
        ChangeRunState(TDS_COMPLETED);
        return false;
    }
    // Saved progress with no temporary file behind it is dropped, and the transfer starts from
    // byte 0.
    ResetSizes(0);
    OutputDebugFormat("[WARNING]File[%s]'s state error,temporary files missed.", TargetPath().c_str());
    return true;
}

// Opened for appending without following a link; only a regular file is resumed, and its length is
// where the transfer goes on.
bool SingleDownLoadTask::OpenTemporaryFile() {
    int file = OpenRegularFile(TemporaryPath(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0666);
    if (file < 0) {
        return false;
    }
    struct stat status {};
    if (fstat(file, &status) != 0) {
        close(file);
        return false;
    }
    m_temporaryFile = file;
    // A 3000-byte temporary file makes the next request start at byte 3000.
    ResetSizes(static_cast<std::uint64_t>(status.st_size));
    return true;
}

void SingleDownLoadTask::CloseTemporaryFile() {
    if (m_temporaryFile >= 0) {
        close(m_temporaryFile);
        m_temporaryFile = -1;
    }
}

void SingleDownLoadTask::DiscardTemporaryFile() {
    CloseTemporaryFile();
    if (!m_keepTempFile) {
        // With m_keepTempFile set, the partial file stays on disk and is only closed.
        unlink(TemporaryPath().c_str());
    }
}

void SingleDownLoadTask::MoveIntoPlace(long httpCode) {
    OutputDebugFormat("File[%s] download over,FileSize[%llu],TotalDownloadSize[%llu],httpCode[%ld].",
                      GetName().c_str(), static_cast<unsigned long long>(TotalSize()),
                      static_cast<unsigned long long>(CompletedSize()), httpCode);
    // The descriptor is closed before the path moves, so no later write can reach the renamed
    // file.
    CloseTemporaryFile();
    if (rename(TemporaryPath().c_str(), TargetPath().c_str()) != 0) {
        OutputDebugFormat("[ERROR]DownloadFileData MoveFileExA failed for:%s,hr[%lu].", TargetPath().c_str(),
                          Win32ErrorFromErrno(errno));
        FailRun();
        return;
    }
    ChangeRunState(TDS_COMPLETED);
}

void SingleDownLoadTask::DownloadFileData() {
    m_retryCount = 0;
    CURL* handle = TransferHandle();
    if (handle == nullptr) {
        FailRun();
        return;
    }
    // Clears options left on a reused handle. If the transfer options fail to apply, setup keeps
    // that code and every attempt reports it without a request, so the loop ends after its
    // retries.
    curl_easy_reset(handle);
    curl_slist* headers = nullptr;
    CURLcode setup = ApplyContentTransferOptions(handle, GetUrl(), this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &SingleDownLoadTask::OnWriteData);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, static_cast<void*>(this));
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &SingleDownLoadTask::OnHeaderLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, static_cast<void*>(this));
    if (m_usePost) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, 0L);
    }
    // Starts at the bytes already held; only growth beyond this mark counts as progress.
    m_furthest = CompletedSize();
    for (;;) {
        m_attemptStart = CompletedSize();
        const std::uint64_t furthestBefore = m_furthest;
        // Cleared per attempt so that AcceptReplyStatus judges each new answer afresh.
        m_statusChecked = false;
        m_wrongSize = false;
        // The range goes in a header of its own: libcurl's range option turns into "Content-Range" on a
        // POST, which asks the server for nothing.
        curl_slist_free_all(headers);
        headers = curl_slist_append(nullptr, kHttpUserAgentLine);
        // Content of unknown length is asked for whole until there is something to resume: a range from
        // 0 of an empty body would be refused (416).
        if (LengthKnown() || m_attemptStart != 0) {
            headers = curl_slist_append(
                headers,
                FormatString("Range: bytes=%llu-", static_cast<unsigned long long>(m_attemptStart)).c_str());
        }
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        // The result code and status both decide the branch below; status stays 0 when no answer
        // arrived.
        CURLcode result = setup != CURLE_OK ? setup : curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        const std::uint64_t completed = CompletedSize();
        if (result == CURLE_OK && StatusIsSuccess(status)) {
            // With a known length, complete means exactly the total; otherwise see
            // ContentComplete.
            if (ContentComplete(completed)) {
                MoveIntoPlace(status);
                break;
            }
            if (LengthKnown() && completed > TotalSize()) {
                FailRun();
                break;
            }
            // An attempt from 1000 that ended cleanly at 5000 of 10000 raised m_furthest, so the
            // next attempt resumes at 5000 without counting a retry.
            if (m_furthest > furthestBefore) {
                OutputDebugFormat(
                    "[WARNING] File[%s] download failed,CompeletedSize[%llu],httpCode[%ld],restart "
                    "the download process. ",
                    GetName().c_str(), static_cast<unsigned long long>(completed), status);
                continue;
            }
            // An answer that brought no byte beyond what this run already had counts as a failed attempt.
        } else if (status == kStatusRangeNotSatisfiable && HeldContentIsWhole()) {
            MoveIntoPlace(status);
            break;
        } else if (status >= 400) {
            OutputDebugFormat(
                "[WARNING]DownloadFileData for file[%s] failed,httpCode[%ld],Content-Range[%s].",
                GetName().c_str(), status, m_contentRange ? m_contentRange->c_str() : "");
            // The temporary file is dealt with before the failure is published: a caller that sees
            // TDS_FAILED may at once add the task again with the same target.
            DiscardTemporaryFile();
            FailRun();
            break;
        } else if (result == CURLE_ABORTED_BY_CALLBACK) {
            m_retryCount = 0;
            if (State() == TDS_CANCELED) {
                DiscardTemporaryFile();
                OutputDebugFormat(
                    "[WARNING]User has canceled the downloading task for file[%s],delete the file.",
                    GetName().c_str());
            }
            break;
        } else if (m_wrongSize || (LengthKnown() && completed > TotalSize())) {
            DiscardTemporaryFile();
            FailRun();
            break;
        }
        // The count starts at 0 and rises by one per fruitless attempt, so the sixth failure in a
        // row ends the run.
        if (m_retryCount >= kRetriesPerRun) {
            FailRun();
            break;
        }
        ++m_retryCount;
        OutputDebugFormat(
            "[WARNING]DownloadFileData for file[%s] failed,CurlCode[%d],httpCode[%ld],RetryCount[%u],"
            "CurrentSize[%llu].",
            GetName().c_str(), static_cast<int>(result), status, m_retryCount.load(),
            static_cast<unsigned long long>(completed));
        // False ends the loop; only a cancelled state then discards the temporary file.
        if (!WatchStateBeforeRetry()) {
            if (State() == TDS_CANCELED) {
                DiscardTemporaryFile();
                OutputDebugFormat(
                    "[WARNING]User0 has canceled the downloading task for file[%s],delete the file[%d].",
                    GetName().c_str(), m_keepTempFile ? 1 : 0);
            }
            m_retryCount = 0;
            break;
        }
    }
    // The list is detached from the handle before being freed, so the handle never keeps a pointer
    // to freed headers.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
}

size_t SingleDownLoadTask::OnWriteData(char* block, size_t itemSize, size_t itemCount, void* task) {
    // A return short of itemSize * itemCount makes libcurl stop the transfer with a write error.
    return static_cast<SingleDownLoadTask*>(task)->WriteBlock(block, itemSize * itemCount);
}

size_t SingleDownLoadTask::OnHeaderLine(char* line, size_t itemSize, size_t itemCount, void* task) {
    auto* download = static_cast<SingleDownLoadTask*>(task);
    const std::string text(line, itemSize * itemCount);
    // Each response's headers begin with its status line, so a redirect's Content-Range never
    // carries over to the final answer.
    if (text.rfind("HTTP/", 0) == 0) {
        download->m_contentRange.reset();  // a new response (after a redirect or an interim answer)
    } else if (std::optional<std::string> value = ContentRangeOfHeaderLine(text)) {
        download->m_contentRange = std::move(value);
    }
    // Returning the full length tells libcurl the line was taken.
    return itemSize * itemCount;
}

bool SingleDownLoadTask::PartialReplyFitsRequest() {
    const std::optional<ContentRange> range =
        m_contentRange ? ParseContentRange(*m_contentRange) : std::nullopt;
    // A task of 10000 bytes that receives "bytes 500-999/20000" flags a wrong size.
    if (range && range->total && LengthKnown() && *range->total != TotalSize()) {
        m_wrongSize = true;  // not the content this task fetches: no attempt can succeed
    }
    // An attempt from 5000 accepts "bytes 5000-9999/10000" and nothing that starts elsewhere.
    if (range && range->first == m_attemptStart && !m_wrongSize) {
        return true;
    }
    OutputDebugFormat("[WARNING]File[%s]: a partial answer to the range from %llu holds [%s]; not written.",
                      GetName().c_str(), static_cast<unsigned long long>(m_attemptStart),
                      m_contentRange ? m_contentRange->c_str() : "no Content-Range");
    return false;
}

bool SingleDownLoadTask::HeldContentIsWhole() const {
    const std::optional<std::uint64_t> total =
        m_contentRange ? ParseUnsatisfiedRangeTotal(*m_contentRange) : std::nullopt;
    // Only an answer to a range that was asked for counts, and only a length equal to what is held.
    if (m_attemptStart == 0 || !total || *total != m_attemptStart || CompletedSize() != m_attemptStart ||
        (LengthKnown() && *total != TotalSize())) {
        return false;
    }
    OutputDebugFormat(
        "[WARNING]File[%s]: the range from %llu is past the end of content of that length; "
        "the temporary file holds all of it.",
        GetName().c_str(), static_cast<unsigned long long>(m_attemptStart));
    return true;
}

bool SingleDownLoadTask::ContentComplete(std::uint64_t completed) const {
    if (LengthKnown()) {
        return completed == TotalSize();
    }
    const std::optional<ContentRange> range =
        m_contentRange ? ParseContentRange(*m_contentRange) : std::nullopt;
    // Without a total in the header, a download of unknown length counts as complete once the
    // server ends its answer successfully.
    return !range || !range->total || completed >= *range->total;
}

bool SingleDownLoadTask::AcceptReplyStatus() {
    // Only the first block of an attempt decides, because DownloadFileData clears the flag before
    // each attempt.
    if (m_statusChecked) {
        return true;
    }
    long status = 0;
    // The status of the answer being received, known once its headers are in.
    curl_easy_getinfo(TransferHandle(), CURLINFO_RESPONSE_CODE, &status);
    if (!StatusIsSuccess(status)) {
        return false;
    }
    if (status == 206) {
        m_statusChecked = PartialReplyFitsRequest();
        return m_statusChecked;
    }
    m_statusChecked = true;
    // A full answer to a ranged request means starting over: the file is emptied, and O_APPEND
    // puts the next writes at its new start.
    if (m_attemptStart != 0) {
        OutputDebugFormat("[WARNING]File[%s]: the server ignored the range from %llu, restarting from 0.",
                          GetName().c_str(), static_cast<unsigned long long>(m_attemptStart));
        if (ftruncate(m_temporaryFile, 0) != 0) {
            return false;
        }
        SetCompletedSize(0);
        m_attemptStart = 0;
    }
    return true;
}

size_t SingleDownLoadTask::WriteBlock(const char* block, size_t length) {
    if (m_temporaryFile < 0 || length == 0 || !AcceptReplyStatus()) {
        return 0;
    }
    // Total 10000, held 9990 and a 20-byte block gives 10010, so nothing is written; the write
    // error that follows makes the loop discard the file and fail.
    if (LengthKnown() && CompletedSize() + length > TotalSize()) {
        m_wrongSize = true;
        return 0;
    }
    size_t written = 0;
    while (written < length) {
        ssize_t result = write(m_temporaryFile, block + written, length - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        // A failed write stops here; returning less than length ends the attempt in libcurl.
        if (result <= 0) {
            break;
        }
        written += static_cast<size_t>(result);
    }
    // Only bytes actually written are counted, so the completed size keeps matching the file's
    // length.
    AddCompletedSize(written);
    if (CompletedSize() > m_furthest) {
        m_furthest = CompletedSize();
        m_retryCount = 0;
    }
    return written;
}
