/*
 * Runs the fake service's upload flow over a FakeDrive. Initialize either makes the file at once
 * from content the service already holds or registers a pending upload with the chunk routes.
 * Complete turns a pending upload whose chunks all arrived into a drive file, and LookUp tells a
 * client which port serves the chunks. FakeUploads owns the FakeChunkUploadRoutes it puts on the
 * content service. One mutex guards the pending list, the known content and the id counter, and it
 * is held for the rest of each request.
 */
#include "tests/support/routes/UploadRoutes.h"

#include <algorithm>

#include "common/Md5.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/DriveRoutes.h"
#include "tests/support/routes/ServiceReplies.h"

namespace {

constexpr char kInstantUpload[] = "文件秒传";

// At most 19 digits, so the std::stoull below cannot overflow: 19 nines is less than 2^64.
bool IsDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Only lowercase hex passes, so a 32-character uppercase hash is refused with 10002.
bool IsMd5Text(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The hashes of every file of the folder and its sub-folders, with their contents.
void CollectContents(const FakeDrive& drive, const std::string& folderId,
                     std::map<std::string, std::string>& out) {
    // Recurses into sub-folders. emplace keeps the first content seen for a hash.
    for (const DriveEntry& entry : drive.Children(folderId)) {
        if (entry.IsFolder()) {
            CollectContents(drive, entry.resourceId, out);
        } else {
            out.emplace(GetMD5String(entry.content), entry.content);
        }
    }
}

bool IsFolderOf(const FakeDrive& drive, const std::string& id) {
    // False for an unknown id as well as for a file's id.
    const std::optional<DriveEntry> entry = drive.Find(id);
    return entry && entry->IsFolder();
}

// The file made in the drive, described as the service does.
ScriptedReply MadeFile(const FakeDrive& drive, const std::string& id, const std::string& message) {
    Json::Value root(Json::objectValue);
    root["message"] = message;
    root["code"] = "0";
    // Find is dereferenced unchecked, so the id must be one that AddFile just answered.
    root["data"] = DriveResourceObject(*drive.Find(id));
    return ScriptedReply::Json(CompactJson(root));
}

}  // namespace

FakeUploads::FakeUploads(FakeCloudService& service, std::shared_ptr<FakeDrive> drive)
    : m_drive(std::move(drive)), m_chunks(service) {}

void FakeUploads::AddKnownContent(const std::string& content) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_knownContent[GetMD5String(content)] = content;
}

std::vector<FakePendingUpload> FakeUploads::Pending() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pending;
}

std::optional<std::string> FakeUploads::KnownContentLocked(const std::string& hash) const {
    // The map is rebuilt on every call from a copy of the announced content plus the current
    // drive. A file made since, including by an earlier upload, therefore counts at once.
    // Announced content wins over a drive file with the same hash, because emplace does not
    // overwrite.
    std::map<std::string, std::string> contents = m_knownContent;
    CollectContents(*m_drive, m_drive->RootId(), contents);
    const auto found = contents.find(hash);
    return found == contents.end() ? std::nullopt : std::optional(found->second);
}

std::optional<FakePendingUpload> FakeUploads::FindLocked(const std::string& fileUid) const {
    const auto found = std::find_if(m_pending.begin(), m_pending.end(), [&](const FakePendingUpload& upload) {
        return upload.fileUid == fileUid;
    });
    return found == m_pending.end() ? std::nullopt : std::optional(*found);
}

ScriptedReply FakeUploads::Initialize(const RecordedRequest& request) {
    FakePendingUpload upload;
    upload.parentId = request.Pair("parent_id");
    upload.name = request.Pair("name");
    upload.hash = request.Pair("hash");
    const std::string size = request.Pair("size");
    // The parent is checked first, so a missing folder gets 40004 even when the other parameters
    // are bad as well.
    if (!IsFolderOf(*m_drive, upload.parentId)) {
        return ServiceRefusal("目录不存在", "40004");
    }
    if (upload.name.empty() || !IsDecimal(size) || !IsMd5Text(upload.hash)) {
        return ServiceRefusal("参数错误", "10002");
    }
    // std::stoull cannot fail here, since IsDecimal has already passed; the lock is taken only
    // after validation.
    upload.size = std::stoull(size);
    std::lock_guard<std::mutex> guard(m_mutex);
    // Instant upload: the file is made from the held content and no pending upload or counter step
    // happens. The declared size is not compared with that content.
    if (const std::optional<std::string> content = KnownContentLocked(upload.hash)) {
        return MadeFile(*m_drive, m_drive->AddFile(upload.parentId, upload.name, *content), kInstantUpload);
    }
    // Every id comes from one counter. The third pending upload gets "SN-3", "TK-3-" plus the
    // hash's first 8 characters, "sid-3", "uid-3" and "FF-3".
    const std::string n = std::to_string(++m_counter);
    upload.serialNumber = "SN-" + n;
    upload.token = "TK-" + n + "-" + upload.hash.substr(0, 8);
    upload.fileSid = "sid-" + n;
    upload.fileUid = "uid-" + n;
    upload.finishedFlag = "FF-" + n;
    // Registered with the chunk route before the reply goes out, so the first chunk finds its
    // upload.
    m_chunks.ExpectUpload(upload.serialNumber, upload.token, upload.size, upload.finishedFlag);
    m_pending.push_back(upload);
    Json::Value data(Json::objectValue);
    data["serialNumber"] = upload.serialNumber;
    data["url"] = kFakeChunkUploadPath;
    // atoi gives 0 for a missing or non-numeric user_id.
    data["userId"] = std::atoi(request.Pair("user_id").c_str());
    data["token"] = upload.token;
    data["fileSid"] = upload.fileSid;
    data["fileUid"] = upload.fileUid;
    return ServiceSuccess(data);
}

ScriptedReply FakeUploads::Complete(const RecordedRequest& request) {
    // The checks run in order, each with its own code. 40010 means an unknown uid or a wrong sid.
    // 40011 means a server_code other than the finished flag, or bytes held not equal to the size.
    // 40012 means a hash or declared-size mismatch. 40004 means the parent folder is gone.
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::optional<FakePendingUpload> upload = FindLocked(request.Pair("file_uid"));
    if (!upload || upload->fileSid != request.Pair("file_sid")) {
        return ServiceRefusal("上传任务不存在", "40010");
    }
    const std::string content = m_chunks.Received(upload->serialNumber);
    if (request.Pair("server_code") != upload->finishedFlag || content.size() != upload->size) {
        return ServiceRefusal("文件未上传完成", "40011");
    }
    if (GetMD5String(content) != upload->hash || request.Pair("size") != std::to_string(upload->size)) {
        return ServiceRefusal("文件校验失败", "40012");
    }
    // The parent and name come from this request, not from Initialize, so the file can end up
    // somewhere other than first announced.
    const std::string parentId = request.Pair("parent_id");
    if (!IsFolderOf(*m_drive, parentId)) {
        return ServiceRefusal("目录不存在", "40004");
    }
    // Only now is the upload dropped, so a refused completion can be retried. find_if cannot miss
    // here, because FindLocked found the entry under the same lock.
    m_pending.erase(std::find_if(m_pending.begin(), m_pending.end(), [&](const FakePendingUpload& pending) {
        return pending.fileUid == upload->fileUid;
    }));
    return MadeFile(*m_drive, m_drive->AddFile(parentId, request.Pair("name"), content), "success");
}

ScriptedReply FakeUploads::LookUp(const RecordedRequest& request, int contentPort) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::string serialNumber = request.Pair("serialNumber");
    // Only pending uploads are known: after a successful Complete the serial number gets the error
    // reply.
    const bool known = std::any_of(m_pending.begin(), m_pending.end(), [&](const FakePendingUpload& upload) {
        return upload.serialNumber == serialNumber;
    });
    Json::Value root(Json::objectValue);
    if (!known) {
        root["error"] = "unknown serialNumber";
        return ScriptedReply::Json(CompactJson(root));
    }
    // The host is fixed. The port is read from the content server each time a request comes.
    root["taskServerAddr"]["serverHost"] = "127.0.0.1";
    root["taskServerAddr"]["serverPort"] = contentPort;
    return ScriptedReply::Json(CompactJson(root));
}

void AddUploadRoutes(FakeCloudService& service, std::shared_ptr<FakeUploads> uploads) {
    const std::string appId = service.Options().appId;
    service.SetRoute("POST", "/fs/upload/initialize",
                     RequireAppId(appId, [uploads](const RecordedRequest& request) {
                         return uploads->Initialize(request);
                     }));
    service.SetRoute("POST", "/fs/upload/complete",
                     RequireAppId(appId, [uploads](const RecordedRequest& request) {
                         return uploads->Complete(request);
                     }));
}

void AddUploadLookupRoute(FakeCloudService& lookup, std::shared_ptr<FakeUploads> uploads,
                          const FakeCloudService& contentServer) {
    // Only a raw pointer is kept, so contentServer must outlive the lookup route.
    const FakeCloudService* server = &contentServer;
    lookup.SetRoute("POST", "/upload/server/get", [uploads, server](const RecordedRequest& request) {
        return uploads->LookUp(request, server->Port());
    });
}
